// The floor the game's start-up time and memory are measured against: a bare curses program
// that opens one window, frames it, shows one line and waits for a key. It sets the locale as
// any wide-character curses program must, and nothing more.
#include <curses.h>

#include <clocale>

int main() {
    std::setlocale(LC_ALL, "");
    initscr();
    WINDOW* window = newwin(25, 80, 0, 0);
    box(window, ACS_VLINE, ACS_HLINE);
    mvwaddstr(window, 2, 25, "Press any key to end the baseline");
    wrefresh(window);
    wgetch(window);
    delwin(window);
    endwin();
    return 0;
}
