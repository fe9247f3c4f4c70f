// The game step's share of the view: the rail speed, the sway of flying courses, the two-craft
// spacing and the camera's sideways follow, the stage-9 speed, the camera with its billboard
// matrices, the screen shake and the sun-visibility test.
#pragma once

#include <cstdint>

// The eye sits this high over the rail point and this far behind it, in the camera's frame;
// the camera's direction is taken from the rail's rotation this far ahead.
constexpr float kEyeHeight = 16.0f;
constexpr float kEyeBehind = 90.0f;
constexpr float kCameraLookAhead = 80.0f;

// A new shake replaces a running one.
void StartScreenShake(int32_t duration, int32_t amplitudeX, int32_t amplitudeY, int32_t amplitudeZ);

// The camera at the rail's start position: the camera direction and heading the first tick
// follows as those of a previous tick, and the view through which the first tick puts world
// points on the screen. The stage start calls it once the rail and the camera's sideways
// offset are placed.
void StartCamera();

// Steps of the game step, in tick order.
void StepCourseSway();
void AdvanceRail();
// The stage-9 speed, slowed by this tick's scrape and front hit and by a bullet hit.
void StepStage9Speed(int32_t playerHit);
void StepCraftSpacingAndFollow();
float NextRailSpeed();
void StepSunVisibility();
void StepCamera();
void StepScreenShake();

// The camera rail has its look-at track.
bool HasLookAtTrack();
// The key count the rail position wraps by; 0 when the stage has no rail.
int32_t RailWrapKeyCount();

// The rail speed of a loop-camera stage for the crafts' extreme lateral offsets.
float LoopCameraRailSpeed(float highest, float lowest);
