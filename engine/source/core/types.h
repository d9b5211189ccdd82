#pragma once
// Fixed-size types and small constants shared by every engine and game file.

#include <cstddef>
#include <cstdint>

using S8 = std::int8_t;
using U8 = std::uint8_t;
using S16 = std::int16_t;
using U16 = std::uint16_t;
using S32 = std::int32_t;
using U32 = std::uint32_t;
using S64 = std::int64_t;
using U64 = std::uint64_t;
using F32 = float;
using F64 = double;
using UTF8 = char;
using dsize_t = std::size_t;

// An interned string: equal texts share one pointer (see StringTable).
using StringTableEntry = const char*;

constexpr F32 F32_MAX = 3.402823466e+38F;
constexpr F32 F32_MIN = 1.175494351e-38F;
constexpr S32 S32_MAX = 2147483647;
constexpr S32 S32_MIN = -2147483647 - 1;
constexpr U32 U32_MAX = 0xFFFFFFFFu;

template <typename T>
constexpr T getMin(T a, T b) { return a < b ? a : b; }
template <typename T>
constexpr T getMax(T a, T b) { return a > b ? a : b; }

#define BIT(x) (1u << (x))
