/*
 * Keeps colours as floats for arithmetic and as bytes for compact storage, with implicit
 * conversion in both directions. Float arithmetic is not clamped, so sums and products may leave
 * the nominal range until clamp or the conversion to ColorI brings them back. Each class converts
 * to the other, so ColorI is declared ahead of ColorF and both conversion bodies stand at the end,
 * where the two types are complete.
 */
#pragma once
// Colours: ColorF with float channels (nominally 0..1) and ColorI with 8-bit channels. Converting
// float to 8-bit clamps to 0..1 and rounds to the nearest step.

#include "math/mMathFn.h"

class ColorI;

class ColorF {
 public:
  F32 red = 0.0f;
  F32 green = 0.0f;
  F32 blue = 0.0f;
  F32 alpha = 1.0f;

  constexpr ColorF() = default;
  constexpr ColorF(F32 r, F32 g, F32 b, F32 a = 1.0f) : red(r), green(g), blue(b), alpha(a) {}
  inline ColorF(const ColorI& c);

  void set(F32 r, F32 g, F32 b, F32 a = 1.0f) {
    red = r;
    green = g;
    blue = b;
    alpha = a;
  }
  // A NaN channel stays NaN, because both comparisons in mClampF fail and the value is returned as
  // it is.
  void clamp() {
    red = mClampF(red, 0.0f, 1.0f);
    green = mClampF(green, 0.0f, 1.0f);
    blue = mClampF(blue, 0.0f, 1.0f);
    alpha = mClampF(alpha, 0.0f, 1.0f);
  }
  // this = a + (b - a) * f on every channel.
  void interpolate(const ColorF& a, const ColorF& b, F32 f) {
    // The factor is not clamped here, so f outside 0..1 extrapolates. Each channel reads its
    // inputs before it is written, so a or b may be this colour.
    red = mLerp(a.red, b.red, f);
    green = mLerp(a.green, b.green, f);
    blue = mLerp(a.blue, b.blue, f);
    alpha = mLerp(a.alpha, b.alpha, f);
  }
  inline operator ColorI() const;

  // Alpha takes part like the other channels: adding two opaque colours gives alpha 2.
  constexpr ColorF operator+(const ColorF& c) const {
    return {red + c.red, green + c.green, blue + c.blue, alpha + c.alpha};
  }
  constexpr ColorF operator-(const ColorF& c) const {
    return {red - c.red, green - c.green, blue - c.blue, alpha - c.alpha};
  }
  // Scales alpha too, so halving an opaque colour also makes it half transparent.
  constexpr ColorF operator*(F32 s) const { return {red * s, green * s, blue * s, alpha * s}; }
  constexpr ColorF operator*(const ColorF& c) const {
    return {red * c.red, green * c.green, blue * c.blue, alpha * c.alpha};
  }
  ColorF& operator+=(const ColorF& c) {
    *this = *this + c;
    return *this;
  }
  ColorF& operator*=(F32 s) {
    *this = *this * s;
    return *this;
  }
  constexpr bool operator==(const ColorF& c) const {
    return red == c.red && green == c.green && blue == c.blue && alpha == c.alpha;
  }
  constexpr bool operator!=(const ColorF& c) const { return !(*this == c); }
};

class ColorI {
 public:
  U8 red = 0;
  U8 green = 0;
  U8 blue = 0;
  U8 alpha = 255;

  constexpr ColorI() = default;
  constexpr ColorI(U8 r, U8 g, U8 b, U8 a = 255) : red(r), green(g), blue(b), alpha(a) {}

  void set(U8 r, U8 g, U8 b, U8 a = 255) {
    red = r;
    green = g;
    blue = b;
    alpha = a;
  }
  // Channel-wise a + (b - a) * f, rounded; f is clamped to 0..1 so channels stay in range.
  void interpolate(const ColorI& a, const ColorI& b, F32 f) {
    f = mClampF(f, 0.0f, 1.0f);
    // The difference is taken in F32 because it may be negative. Adding 0.5 before the floor
    // rounds to nearest: from 10 to 20 at f = 0.25 gives 12.5, then 13.
    auto lerp8 = [f](U8 from, U8 to) { return U8(mFloor(F32(from) + (F32(to) - F32(from)) * f + 0.5f)); };
    red = lerp8(a.red, b.red);
    green = lerp8(a.green, b.green);
    blue = lerp8(a.blue, b.blue);
    alpha = lerp8(a.alpha, b.alpha);
  }

  constexpr bool operator==(const ColorI& c) const {
    return red == c.red && green == c.green && blue == c.blue && alpha == c.alpha;
  }
  constexpr bool operator!=(const ColorI& c) const { return !(*this == c); }
};

// Dividing by 255 maps the full byte to exactly 1, and converting back returns the same byte.
inline ColorF::ColorF(const ColorI& c)
    : red(c.red / 255.0f), green(c.green / 255.0f), blue(c.blue / 255.0f), alpha(c.alpha / 255.0f) {}

// Values of 1 and above are settled before the cast, so huge or infinite channels never reach the
// integer conversion. A channel of 0.5 becomes 127.5 + 0.5 = 128.
inline ColorF::operator ColorI() const {
  // NaN fails both comparisons and becomes 0.
  auto to8 = [](F32 v) { return U8(v >= 1.0f ? 255 : (v > 0.0f ? S32(v * 255.0f + 0.5f) : 0)); };
  return ColorI(to8(red), to8(green), to8(blue), to8(alpha));
}
