"""The main window's figures as designed, in twips, for the tests that drive the real program.

15 twips make a logical pixel; positions are in the client area below the menu bar.
"""

TWIPS_PER_PIXEL = 15
CLIENT = (0, 0, 13890, 8760)
CLEAR_BOARD = (120, 360, 1935, 720)
GET_NUMBER = (2250, 360, 2400, 735)
FRAME1 = (135, 1350, 10680, 6495)
ORDER_NUMBER = (10890, 1350, 2850, 6300)  # the call log
CELL = (735, 600)
PLAYED_SAMPLE = (10035, 45)  # lblNumber(75)
UNPLAYED_SAMPLE = (10035, 675)  # lblNumber(76)
ORDER_NUMBER = (10890, 1350, 2850, 6300)  # the call log
# Texts on the window's face, sized to their text from these corners; the sizes are the labels' own.
ORDER_OF_PICKED = (11040, 960, 2025, 360)
BEEN_PLAYED = (8460, 180, 1515, 300)
UN_PLAYED = (8460, 765, 1245, 300)
HEADING_B = (FRAME1[0] + 900, FRAME1[1] + 135, 630, 1095)


def px(twips):
    """Twips to logical pixels, rounded as the program rounds them."""
    return int(twips / TWIPS_PER_PIXEL + 0.5)


CLIENT_WIDTH, CLIENT_HEIGHT = px(CLIENT[2]), px(CLIENT[3])


def cell_twips(i):
    """Top-left of board cell i (number i + 1) in the client area: 8 and 7 cells in two columns a letter."""
    g, p = divmod(i, 15)
    c = 0 if p < 8 else 1
    r = p - 8 if c else p
    return FRAME1[0] + 405 + 2070 * g + 765 * c, FRAME1[1] + 1215 + 630 * r


def cell_centre(i):
    left, top = cell_twips(i)
    return left + CELL[0] // 2, top + CELL[1] // 2


def centre(rect):
    """Centre of a (left, top, width, height) rectangle, in twips."""
    left, top, width, height = rect
    return left + width // 2, top + height // 2
