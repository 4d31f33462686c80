// Putting the holster set on and taking it off, as game calls on the player's character.
#include "holster/holster_pieces.h"

void applyHolsterPiece(CharacterHandle character, const HolsterPiece& piece) {
  // Every hash comes from a finished call of its own before the apply call begins.
  NameHash drawable = drawableHashOf(piece);
  NameHash normal = hashName(piece.normalName);
  NameHash albedo = hashName(piece.albedoName);
  applyOutfitAssets(character, drawable, albedo, normal, piece.materialHash, 0, 0, 0, 0);
}

// Written out in the set's order (the order of holsterPieces and holsterCategories): each
// piece's constants become the call's immediates.
void applyHolsterSet(CharacterHandle character) {
  applyHolsterPiece(character, beltPiece);
  applyHolsterPiece(character, cupPiece);
  applyHolsterPiece(character, frontCupPiece);
}

void removeCategory(CharacterHandle character, const char* category) {
  removeOutfitCategory(character, hashName(category), 1);
}

void removeHolsterCategories(CharacterHandle character) {
  removeCategory(character, holsterCategories[0]);
  removeCategory(character, holsterCategories[1]);
  removeCategory(character, holsterCategories[2]);
}

void refreshLook(CharacterHandle character) { refreshCharacterLook(character, 1, 1, 1, 1, 1); }
