#pragma once

namespace zorva {

// A colour as its three 8-bit sRGB channels.
struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
};

// WCAG 2.1 relative luminance: 0 for black, 1 for white.
double relative_luminance(Rgb colour);

// WCAG 2.1 contrast ratio of two colours, from 1 (the same) to 21 (black on
// white); the order of the two does not matter.
double contrast_ratio(Rgb first, Rgb second);

// The least ratios of WCAG 2.1 level AA: normal text against its
// background, and the parts of a control one must see (a focus frame, the
// picked entry of a list) against what is around them.
constexpr double kTextContrast = 4.5;
constexpr double kNonTextContrast = 3.0;

}  // namespace zorva
