#pragma once

#include <QRect>

// Every position and size of the program, in twips as designed (1/1440 inch), and the one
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
// Logical pixels back to twips, exactly.
double toTwips(int pixels);

constexpr Twips kClientArea{0, 0, 13890, 8760};
// Every picture, on screen and on paper, is a square of this side.
constexpr int kPictureSide = 1080;

constexpr Twips kClearBoard{120, 360, 1935, 720};
constexpr Twips kGenerateNumber{2250, 360, 2400, 735};
constexpr Twips kImageNumbersPicked[2] = {{4905, 90, kPictureSide, kPictureSide},
                                          {5985, 90, kPictureSide, kPictureSide}};
// Legend texts and the list heading size themselves to their text: only Left and Top hold.
constexpr Twips kLabel1[3] = {{11040, 960, 2025, 360}, {8460, 180, 1515, 300}, {8460, 765, 1245, 300}};
constexpr Twips kPlayedSample{10035, 45, 735, 600};
constexpr Twips kUnplayedSample{10035, 675, 735, 600};
constexpr Twips kOrderNumber{10890, 1350, 2850, 6300};
constexpr Twips kFrame1{135, 1350, 10680, 6495};
// Letter headings inside Frame1, also sized to their text.
constexpr Twips kHeadings[5] = {
    {900, 135, 630, 1095},  {3105, 135, 300, 1095}, {4950, 180, 690, 1095},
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

// The popup: its size and its label's place at design, replaced when a message is shown,
// and the margin around the text.
constexpr Twips kPopupClient{0, 0, 2805, 720};
constexpr Twips kPopupLabel{525, 180, 1815, 330};
constexpr double kPopupMargin = 500.0;

// The printed sheet, from the top-left corner of the printable area. Every picture is drawn
// at kPictureSide, which is also the step between cells, so a card's cells touch.
namespace sheet {
constexpr float kStep = kPictureSide;
struct Point {
    float x;
    float y;
};
// Top-left corner of each card's header row: two across, two down.
constexpr Point kCardOrigins[4] = {{120, 400}, {5720, 400}, {120, 7280}, {5720, 7280}};
constexpr int kRows = 5;
// A card is its header row and five rows of numbers.
constexpr float kCardHeight = (1 + kRows) * kStep;
// The footer's text position lies this far below the bottom cards.
constexpr float kFooterGap = 200;
constexpr float kFooterY = kCardOrigins[3].y + kCardHeight + kFooterGap;
constexpr float kFooterX = 3400;
constexpr float kFooterPoints = 24;
// The printer's own font size when a document starts; the empty line above the footer takes its height.
constexpr float kPrinterPoints = 12;
// A numbered card's code: left-aligned over the card, its line's top this far above the header row,
// in the gap the layout leaves there (400 twips above each row of cards).
constexpr float kCodeRise = 300;
constexpr float kCodePoints = 11;
} // namespace sheet

// The pages of numbered cards, one table a layout. Every layout keeps within the extent of the
// sheet above (turned a quarter for the landscape one), so a paper that takes the sheet takes
// them all at the same scale. Positions are the top-left corners of the cards' header rows.
namespace card_pages {
struct Layout {
    int cards;       // a page
    float cell;      // a cell's side
    sheet::Point origins[6];
    float codePoints; // each card's code, left-aligned over it, its line's top codeRise above the header row
    float codeRise;
    float footerY; // the footer's text position, after an empty line in the printer's own size
    float footerX;
    bool landscape;
};
// The sheet of the print commands, each card under its code.
constexpr Layout kFour{4,
                       sheet::kStep,
                       {sheet::kCardOrigins[0], sheet::kCardOrigins[1], sheet::kCardOrigins[2], sheet::kCardOrigins[3]},
                       sheet::kCodePoints,
                       sheet::kCodeRise,
                       sheet::kFooterY,
                       sheet::kFooterX,
                       false};
// Large print: one card across the page, its numbers 26 mm high (a tile's figures stand 104/150 of it).
constexpr Layout kOne{1, 2160, {{160, 500}}, 16, 440, 500 + 6 * 2160 + sheet::kFooterGap, sheet::kFooterX, false};
// Two cards side by side on a page turned a quarter.
constexpr Layout kTwo{2, 1400, {{120, 400}, {7520, 400}}, 12, 320, 400 + 6 * 1400 + sheet::kFooterGap, 4700, true};
// Six cards, two across and three down, centred across the sheet.
constexpr Layout kSix{6,
                      690,
                      {{1870, 400}, {5920, 400}, {1870, 4940}, {5920, 4940}, {1870, 9480}, {5920, 9480}},
                      sheet::kCodePoints,
                      sheet::kCodeRise,
                      9480 + 6 * 690 + sheet::kFooterGap,
                      sheet::kFooterX,
                      false};
// The margins of a page saved as PDF, as the default printer's when CUPS does not say (a quarter inch).
constexpr float kPdfMargin = 360;
} // namespace card_pages

} // namespace layout
