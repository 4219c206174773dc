// Placeholder until the window build lands.
#include <string>
int main(int, char**) { return 0; }
