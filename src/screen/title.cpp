#include "screen/title.h"

#include <term.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "screen/curses.h"

namespace quenthar {

namespace {

bool usable(const char* capability) {
    return capability != nullptr && capability != reinterpret_cast<char*>(-1);
}

bool in_title_family(std::string_view term) {
    for (std::string_view family : {"xterm", "screen", "tmux"}) {
        if (term.substr(0, family.size()) == family) return true;
    }
    return false;
}

}  // namespace

void set_console_title(const char* title) {
    const char* term = std::getenv("TERM");
    if (term == nullptr || !isatty(STDOUT_FILENO)) return;
    int status = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &status) != OK) return;  // unknown terminal: hands off
    const char* tsl_string = tigetstr(const_cast<char*>("tsl"));
    const char* fsl_string = tigetstr(const_cast<char*>("fsl"));
    const bool status_line_ok =
        usable(tsl_string) && usable(fsl_string) && tigetflag(const_cast<char*>("hs")) > 0;
    if (status_line_ok) {
        std::printf("%s%s%s", tiparm(tsl_string, 0), title, fsl_string);
    } else if (in_title_family(term)) {
        std::printf("\033]0;%s\007", title);
    }
    std::fflush(stdout);
    del_curterm(cur_term);
}

}  // namespace quenthar
