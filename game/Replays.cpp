// Replay hooks of the game loop: hash while recording, hash at the recorded frame when playing.
#include "game/Replays.h"

#include "engine/platform/Replay.h"
#include "game/Game.h"
#include "game/StateHash.h"

namespace {

// Set by the begin calls and cleared by endReplay. The hooks use these pointers without a null
// test, so each hook is installed only after its pointer has been set.
platform::RecordingPlatform* recording = nullptr;
platform::ReplayPlatform* playing = nullptr;
uint32_t checkFrame = 0;
bool reached = false;
uint64_t seenHash = 0;

void afterRecordedFrame() {
    // Both fields are overwritten after every frame, so when recording stops the replay holds the
    // index and hash of the last frame played.
    recording->replay().hashFrame = static_cast<uint32_t>(recording->frameIndex());
    recording->replay().stateHash = gameStateHash();
}

void afterPlayedFrame() {
    // The hash is taken only once, at the first frame whose index equals checkFrame; later frames
    // leave seenHash as it is.
    if (reached || playing->frameIndex() != static_cast<int>(checkFrame)) return;
    reached = true;
    seenHash = gameStateHash();
}

} // namespace

void beginReplayRecording(platform::RecordingPlatform& recorder) {
    recording = &recorder;
    gGameFrameHook = afterRecordedFrame;
}

// Clears reached and seenHash so that a previous check's result cannot be read as this one's.
void beginReplayCheck(platform::ReplayPlatform& player, uint32_t frame) {
    playing = &player;
    checkFrame = frame;
    reached = false;
    seenHash = 0;
    gGameFrameHook = afterPlayedFrame;
}

void endReplay() {
    gGameFrameHook = nullptr;
    recording = nullptr;
    playing = nullptr;
}

bool replayCheckReached() {
    return reached;
}
uint64_t replayCheckHash() {
    return seenHash;
}
