// The hand-written sides of the benchmark cases (see bench_cases.h). Each is one function per
// kind of case; the audit cases are templates on the outfit the null game wears.
#pragma once

#include "plugin/holster/controller_state.h"

// The outfits of the audit cases: n worn pieces, fillers first, then the holster pieces the
// case wears; with oneAmmo a pistol-ammo piece (the third name, so its test stops half-way)
// sits in the middle; with twoMissing only the cup is worn.
enum class Outfit { complete, oneAmmo, twoMissing };
constexpr int ammoIndexOf(Outfit outfit, int n) { return outfit == Outfit::oneAmmo ? n / 2 : -1; }
inline constexpr int ammoNameIndex = 2;

namespace oracle {
void pass_unequipped(ControllerState&);
void pass_equipped(ControllerState&);
template <Outfit outfit, int n>
void pass_audit(ControllerState&);
void toggle_equip(ControllerState&);
void toggle_unequip(ControllerState&);
}  // namespace oracle

namespace sameWork {
void pass(ControllerState&);
void toggle_equip(ControllerState&);
void toggle_unequip(ControllerState&);
}  // namespace sameWork

namespace peerContext {
void pass(ControllerState&);
void toggle_equip(ControllerState&);
void toggle_unequip(ControllerState&);
}  // namespace peerContext

namespace peerBuffered {
void pass(ControllerState&);
void toggle_equip(ControllerState&);
void toggle_unequip(ControllerState&);
}  // namespace peerBuffered
