#pragma once
// The PC's 16 text colours as a terminal of 256 colours receives them: the
// nearest entry of the palette's 6 x 6 x 6 cube (levels 0, 95, 135, 175,
// 215, 255) or its grey ramp (8, 18 ... 238), worked out by hand from the
// VGA's levels 0, 0x55, 0xAA and 0xFF. 0xAA is the cube's 175, 0x55 its 95,
// so brown (0xAA, 0x55, 0) is 130; the greys 0x55 and 0xAA are nearer the
// ramp's 88 (240) and 168 (248).

namespace dask_test {

inline constexpr int kTextColourIn256[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                                             240, 63, 83, 87, 203, 207, 227, 231};

}  // namespace dask_test
