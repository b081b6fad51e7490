#pragma once

struct Image;

extern Image* titleImage;
extern Image* gameOverImage;
extern int gameOverCounter;

// Frees the title and game-over pictures (at shutdown).
void FreeTitlePictures();
int EnterTitle();
int UpdateTitle();
int DrawTitle();
int EnterGameOver();
int UpdateGameOver();
int DrawGameOver();
