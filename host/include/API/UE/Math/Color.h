// A colour as four single-precision channels, each 0..1.
#pragma once

struct FLinearColor {
  float R = 0.0F;
  float G = 0.0F;
  float B = 0.0F;
  float A = 0.0F;

  FLinearColor() = default;
  FLinearColor(float r, float g, float b, float a = 1.0F) : R(r), G(g), B(b), A(a) {}
};
