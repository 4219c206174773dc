// The app's one refresh of the player's dashboard record, and the renewal of the picture cache
// when the service announces a new picture version.
#pragma once

// Tries, 100 ms apart, that the prefetch of the category-rank awards waits for the rank table.
#ifndef PICTOWITS_CATEGORY_RANK_TRIES
#define PICTOWITS_CATEGORY_RANK_TRIES 100
#endif

// Brings `CurUser` up to date and hands it to the playboard; a call while one runs is dropped.
// Right after a log-in the record the log-in brought is taken instead of asking the service.
void UpdateUserData();

// Compares the announced picture version with the current one; on a change stores both
// versions and starts the prefetch 5 seconds later.
void checkIfNeedCacheChange();

// Fetches, invisibly and spread over timers, the versioned pictures the screens will ask for,
// so that they are cached under the new version. Its timers outlive scenes.
void cacheImages();
