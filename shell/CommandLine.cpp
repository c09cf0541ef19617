/*
 * Turns the program's arguments into an Options value, or into an error text and no options at
 * all. The parser starts from defaults and goes through the arguments once from left to right, an
 * option with a value also using up the argument after it. The first problem ends the parse.
 * Repeating an option replaces its earlier value, except that --set collects its entries. Nothing
 * is printed here: usage only builds the help text, and --help only sets a flag.
 */
#include "shell/CommandLine.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "shell/MatchStandIns.h"

namespace shell {

std::filesystem::path defaultDataDir() {
    // An empty variable is treated like an unset one. With no XDG_DATA_HOME and HOME as "/home/u"
    // the result is "/home/u/.local/share/ostrine"; the last fallback depends on the directory the
    // program was started from.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "ostrine";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share/ostrine";
    return std::filesystem::current_path() / "ostrine-data";
}

std::string usage(const std::string& program) {
    return "usage: " + program +
           " [options]\n"
           "  --seconds S       run S seconds (headless: of virtual time, default 5; the window runs\n"
           "                    until closed unless given; with a script, at least S when given, else\n"
           "                    as long as the script)\n"
           "  --data-dir DIR    the app's private storage (default: $XDG_DATA_HOME/ostrine)\n"
           "  --resources DIR   the shipped resources (default: the source tree's resources/)\n"
           "  --set KEY=VALUE   a machine setting (for example network=wifi)\n"
           "  --script FILE     drive the run with an input script; a failed expectation exits with 1\n"
           "  --screenshot FILE write the last frame as a PNG file\n"
           "  --headless        run without a window even when a display is there\n"
           "  --realtime        headless: virtual time follows the system clock (to meet real peers)\n"
           "  --link URL        open the app with a link, as the phone would (web or vantor://)\n"
           "  --window          run in a window (fails without a display)\n"
           "  --stats           at the end, print the frames run, their intervals and work times (real\n"
           "                    time), the sound underruns and, with debug.inputLatency=1 in the\n"
           "                    window, how long input waited for its core frame\n"
           "  --help            this text\n";
}

std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
    Options options;
    options.dataDir = defaultDataDir();
    options.resourcesDir = OSTRINE_DEFAULT_RESOURCES;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i on to the value, so the loop does not read it as an option afterwards. The next
        // argument is taken as it stands, even when it begins with dashes. On nullptr the error is
        // already set and the caller only has to return; otherwise the pointer refers into args.
        auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so an unknown argument behind --help still gives an
            // error.
            options.help = true;
        } else if (a == "--seconds") {
            const std::string* v = value();
            if (!v)
                return std::nullopt;
            char* end = nullptr;
            options.seconds = std::strtod(v->c_str(), &end);
            // The end pointer rejects text without a number ("abc") and text with a tail ("5s").
            // isfinite is needed for "nan", which strtod accepts and which would pass both range
            // comparisons. The limits 0 and kMaxSeconds themselves are allowed.
            if (end == v->c_str() || *end != '\0' || !std::isfinite(options.seconds) || options.seconds < 0 ||
                options.seconds > kMaxSeconds) {
                error = "--seconds takes a number of seconds from 0 to " + std::to_string(int(kMaxSeconds)) +
                        ", not '" + engine::Log::printable(*v, 40) + "'";
                return std::nullopt;
            }
            // Lets a time that was asked for be told from the default, even when the two are
            // equal.
            options.secondsGiven = true;
        } else if (a == "--data-dir") {
            const std::string* v = value();
            if (!v)
                return std::nullopt;
            options.dataDir = *v;
        } else if (a == "--resources") {
            const std::string* v = value();
            if (!v)
                return std::nullopt;
            options.resourcesDir = *v;
        } else if (a == "--stats") {
            options.stats = true;
        } else if (a == "--realtime") {
            options.realtime = true;
        } else if (a == "--link") {
            const std::string* v = value();
            if (!v)
                return std::nullopt;
            // A link is stored only when linkProblem has nothing to report; otherwise its text
            // becomes the error.
            if (auto problem = linkProblem(*v)) {
                error = "--link: " + *problem;
                return std::nullopt;
            }
            options.link = *v;
        } else if (a == "--headless" || a == "--window") {
            // Both options write the same field, so the later one on the command line wins.
            options.front = a == "--headless" ? Front::Headless : Front::Window;
        } else if (a == "--script" || a == "--screenshot") {
            const std::string* v = value();
            if (!v)
                return std::nullopt;
            (a == "--script" ? options.script : options.screenshot) = std::filesystem::path(*v);
        } else if (a == "--set") {
            const std::string* v = value();
            if (!v)
                return std::nullopt;
            auto eq = v->find('=');
            // The key needs at least one character other than a blank before the first "=". In
            // "=x" and "  =x" the first such character is the "=" itself, so they are refused;
            // "a=" passes with an empty value.
            if (eq == std::string::npos || v->find_first_not_of(" \t\r") >= eq) {
                error = "--set takes KEY=VALUE, not '" + engine::Log::printable(*v, 80) + "'";
                return std::nullopt;
            }
            // The text is kept whole and in the order given, without splitting it or looking for
            // repeated keys.
            options.settings.push_back(*v);
        } else {
            // Bare words end up here too, since there are no positional arguments.
            error = "unknown argument '" + engine::Log::printable(a, 80) + "'";
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace shell
