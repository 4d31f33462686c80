// Putting the holster set on and taking it off, as game calls on the player's character.
#include "plugin/holster/holster_pieces.h"

// Written out in the set's order (the order of holsterPieces and holsterCategories): each
// piece's constants become the call's immediates.
void applyHolsterSet(CharacterHandle character) {
  applyHolsterPiece(character, beltPiece);
  applyHolsterPiece(character, cupPiece);
  applyHolsterPiece(character, frontCupPiece);
}

void removeHolsterCategories(CharacterHandle character) {
  removeCategory(character, holsterCategories[0]);
  removeCategory(character, holsterCategories[1]);
  removeCategory(character, holsterCategories[2]);
}

void refreshLook(CharacterHandle character) { refreshCharacterLook(character, 1, 1, 1, 1, 1); }
