// Putting the holster set on and taking it off, as game calls on the player's character.
#include "holster/holster_pieces.h"

void applyHolsterPiece(CharacterHandle character, const HolsterPiece& piece) {
  // Every hash comes from a finished call of its own before the apply call begins.
  NameHash drawable = drawableHashOf(piece);
  NameHash normal = hashName(piece.normalName);
  NameHash albedo = hashName(piece.albedoName);
  applyOutfitAssets(character, drawable, albedo, normal, piece.materialHash, 0, 0, 0, 0);
}

void applyHolsterSet(CharacterHandle character) {
  for (const HolsterPiece* piece : holsterPieces) applyHolsterPiece(character, *piece);
}

void removeCategory(CharacterHandle character, const char* category) {
  removeOutfitCategory(character, hashName(category), 1);
}

void removeHolsterCategories(CharacterHandle character) {
  for (const char* category : holsterCategories) removeCategory(character, category);
}

void refreshLook(CharacterHandle character) { refreshCharacterLook(character, 1, 1, 1, 1, 1); }
