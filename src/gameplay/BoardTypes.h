#pragma once
// Kinds shared by tiles, rows and the board.

/// Kind of a tile or row. 0 is the normal tile, the only kind the board makes; a tile of kind 4
/// is added to a row without taking a slot.
enum BLOCK_TYPE_E : int {
    BLOCK_TYPE_NORMAL = 0,
    BLOCK_TYPE_START = 3,
    BLOCK_TYPE_DECOR = 4,
};

/// The board's mode: 0 while a song plays; 2 is requested when the song's rows have run out and
/// is turned back into 0 by the switch itself.
enum EGAME_MODE_E : int {
    EGAME_MODE_PLAY = 0,
    EGAME_MODE_SONG_DONE = 2,
};
