#pragma once

#include <QRect>

// Every position and size of the main window, in twips as designed, and the one
// place they become pixels.
namespace layout {

constexpr int kTwipsPerPixel = 15;

struct Twips {
    int left;
    int top;
    int width;
    int height;
};

// Twips to logical pixels, rounded once; Qt scales logical pixels on high-DPI screens.
int toPixels(double twips);
QRect toPixels(const Twips &twips);

constexpr Twips kClientArea{0, 0, 13890, 8760};

constexpr Twips kClearBoard{120, 360, 1935, 720};
constexpr Twips kGenerateNumber{2250, 360, 2400, 735};
constexpr Twips kImageNumbersPicked[2] = {{4905, 90, 1080, 1080}, {5985, 90, 1080, 1080}};
// Legend texts and the list heading size themselves to their text: only Left and Top hold.
constexpr Twips kLabel1[3] = {{11040, 960, 2025, 360}, {8460, 180, 1515, 300}, {8460, 765, 1245, 300}};
constexpr Twips kPlayedSample{10035, 45, 735, 600};
constexpr Twips kUnplayedSample{10035, 675, 735, 600};
constexpr Twips kOrderNumber{10890, 1350, 2850, 6300};
constexpr Twips kFrame1{135, 1350, 10680, 6495};
// Letter headings inside Frame1, also sized to their text.
constexpr Twips kHeadings[5] = {
    {900, 135, 630, 1095}, {3105, 135, 300, 1095}, {4950, 180, 690, 1095},
    {7020, 135, 690, 1095}, {9135, 135, 690, 1095},
};

// Board rule: each letter's 15 cells in two columns of 8 and 7 rows inside Frame1.
constexpr int kCellLeft = 405;
constexpr int kGroupStep = 2070;
constexpr int kColumnStep = 765;
constexpr int kCellTop = 1215;
constexpr int kRowStep = 630;
constexpr int kCellWidth = 735;
constexpr int kCellHeight = 600;
constexpr int kRowsInFirstColumn = 8;

// Place of lblNumber(index): inside Frame1 for the board cells 0..74, in the window for
// the legend samples 75 and 76.
Twips cellTwips(int index);

} // namespace layout
