// Desktop entry point of the game.
int main(int argc, char** argv) { return 0; }
