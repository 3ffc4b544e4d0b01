// Replays in the running game: the state hash taken as a run is recorded, and checked as a
// replay plays back.
#pragma once

#include <cstdint>

namespace platform {
class RecordingPlatform;
class ReplayPlatform;
} // namespace platform

// After every game frame, remembers the frame count and the state hash in the recording.
void beginReplayRecording(platform::RecordingPlatform& recorder);
// Takes the state hash when the replay reaches the given frame.
void beginReplayCheck(platform::ReplayPlatform& player, uint32_t frame);
void endReplay();

// What the check saw: whether the frame was reached, and the hash there.
bool replayCheckReached();
uint64_t replayCheckHash();
