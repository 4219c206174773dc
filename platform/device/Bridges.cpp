/*
 * Supplies the desktop side of the native bridges and holds the pair in use. Usage reports become
 * log lines, keyboard and density questions are passed to the native UI and the device facts, and
 * pictures are blurred in memory and written back over their file. The getters hand out shared
 * pointers, so a handler being used outlives its replacement.
 */
#include "platform/device/Bridges.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/NativeUI.h"
#include "platform/device/SocialSdk.h"
#include "platform/draw/Picture.h"

namespace platform {

// ---- MATHandler ----

void LogMATHandler::write(const std::string& function, const MATReport& r,
                          const std::string& extra) {
    // Gives a line such as "MATHandler.login user=7 social= kind=none level=3 coins=50", with
    // extra put straight after it, so extra brings its own leading space.
    std::ostringstream s;
    s << "MATHandler." << function << " user=" << r.userId << " social=" << r.socialId
      << " kind=" << (r.loginType ? std::to_string(*r.loginType) : std::string("none"))
      << " level=" << r.level << " coins=" << r.coins << extra;
    log(s.str());
}

void LogMATHandler::gameStarted(const MATReport& r, const nlohmann::ordered_json& categoryId) {
    write("gameStarted", r, " category=" + categoryId.dump());
}

// ---- blur ----

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// One box pass along a line of n pixels, 4 channels, edges clamped.
void boxLine(const uint8_t* in, uint8_t* out, int n, int stride, int radius) {
    int window = 2 * radius + 1;
    for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int k = -radius; k <= radius; ++k) sum += in[std::clamp(k, 0, n - 1) * stride + c];
        for (int i = 0; i < n; ++i) {
            out[i * stride + c] = static_cast<uint8_t>((sum + window / 2) / window);
            int add = std::min(i + radius + 1, n - 1);
            int drop = std::max(i - radius, 0);
            sum += in[add * stride + c] - in[drop * stride + c];
        }
    }
}

// Only s is put in lower case, so tail must be given that way. The size check keeps the
// subtraction from wrapping round.
bool endsWith(std::string s, const std::string& tail) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

bool blurPictureFile(const std::string& fullPath, int radius) {
    SurfacePtr loaded(IMG_Load(fullPath.c_str()));
    if (!loaded) {
        log("blur: the picture did not load: " + std::string(IMG_GetError()));
        return false;
    }
    // This format has four bytes to a pixel on any machine, which is what boxLine steps through.
    SurfacePtr img(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!img || radius < 1) return false;
    int w = img->w, h = img->h, pitch = img->pitch;
    auto* pixels = static_cast<uint8_t*>(img->pixels);
    std::vector<uint8_t> line(static_cast<size_t>(std::max(w, h)) * 4);
    // Three box passes each way come close to a Gaussian.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            // Rows are found by pitch, not by w * 4, because a surface may pad its rows.
            uint8_t* row = pixels + y * pitch;
            boxLine(row, line.data(), w, 4, radius);
            std::copy_n(line.data(), static_cast<size_t>(w) * 4, row);
        }
        // Each column is gathered into a packed line, so boxLine serves both directions with a
        // stride of 4.
        std::vector<uint8_t> column(static_cast<size_t>(h) * 4);
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y) std::copy_n(pixels + y * pitch + x * 4, 4, &column[y * 4]);
            boxLine(column.data(), line.data(), h, 4, radius);
            for (int y = 0; y < h; ++y) std::copy_n(&line[y * 4], 4, pixels + y * pitch + x * 4);
        }
    }
    // Written beside and renamed, so a failure leaves the original.
    std::string tmp = fullPath + ".blur-tmp";
    bool jpeg = endsWith(fullPath, ".jpg") || endsWith(fullPath, ".jpeg");
    int rc = jpeg ? IMG_SaveJPG(img.get(), tmp.c_str(), 90) : IMG_SavePNG(img.get(), tmp.c_str());
    // The rename is tried only after a full save, and either failure removes the temporary file.
    if (rc != 0 || std::rename(tmp.c_str(), fullPath.c_str()) != 0) {
        std::remove(tmp.c_str());
        log("blur: the picture could not be saved");
        return false;
    }
    forgetPictureFile(fullPath);
    return true;
}

// ---- ImageHandler ----

double DesktopImageHandler::getKeyboardHeight() {
    // The native UI measures in content units; the bridge answers in device pixels.
    double scale = Runtime::exists() ? rt().pixelScaleY() : 1.0;
    // With a height of 216 units and a scale of 2 this gives 432; without a runtime the units are
    // returned as they are.
    return native().keyboardHeight() * scale;
}

int DesktopImageHandler::isRetina() {
    // The runtime is checked first because deviceInfo() needs it. An iPhone 640 pixels wide has 2
    // pixels per point and gives 1.
    return Runtime::exists() && deviceInfo().highDensity ? 1 : 0;
}

int DesktopImageHandler::getKeyboardShown() {
    return native().isKeyboardShown() ? 1 : 0;
}

void DesktopImageHandler::logOutFromFacebook() {
    socialSdk().logout();
}

// ---- the current bridges ----

namespace {
// Both start as the desktop versions. A null set later stays null until another handler is set or
// useDesktopBridges() puts in a fresh pair.
struct Slots {
    std::shared_ptr<MATHandler> mat = std::make_shared<LogMATHandler>();
    std::shared_ptr<ImageHandler> image = std::make_shared<DesktopImageHandler>();
};
Slots& slots() {
    static Slots s;
    return s;
}
}  // namespace

std::shared_ptr<MATHandler> matHandler() {
    return slots().mat;
}
std::shared_ptr<ImageHandler> imageHandler() {
    return slots().image;
}
void setMATHandler(std::shared_ptr<MATHandler> h) {
    slots().mat = std::move(h);
}
void setImageHandler(std::shared_ptr<ImageHandler> h) {
    slots().image = std::move(h);
}
void useDesktopBridges() {
    slots() = Slots{};
}

}  // namespace platform
