// Keeping the holster set in place while it is worn: the sidearm re-attached to the hip every
// frame, and an outfit audit whenever the game clock has moved on by more than six.
#pragma once

#include <cstdint>

#include "plugin/holster/controller_state.h"

// Where the sidearm's model sits on the character: bone, offset and rotation.
inline constexpr std::int32_t holsterBoneIndex = 61;
inline constexpr Vector3 holsterAttachOffset = {0.052f, -0.023f, 0.147f};
inline constexpr Vector3 holsterAttachRotation = {-97.0f, 10.0f, -2.0f};
inline constexpr AttachFlags holsterAttachFlags = {0, 1, 0, 0, 0, 1, 0, 1};

// The weapon slot that holds the sidearm.
inline constexpr std::int32_t sidearmSlot = 2;

// An audit is due when the game clock is more than this far ahead of the last one.
inline constexpr std::int32_t auditIntervalTicks = 6;

// Once per frame while the set is worn: re-attach the sidearm, then audit when one is due.
// Never yields.
void holsterUpkeep(ControllerState& state);

// Takes pistol ammunition off, puts back whichever holster piece is missing, and sets
// lastAuditTime from a fresh clock reading. Never yields.
void auditOutfit(ControllerState& state);
