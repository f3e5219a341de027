/*
 * Splits a subcommand's arguments into options and files, and turns option text into checked
 * numbers. Both range checks go through Number first, so they only ever compare finite values. Bad
 * input leaves as std::invalid_argument, with a message that names the option or quantity.
 */
#include "CommandArguments.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

std::vector<std::string> ParseArguments(const std::vector<std::string>& args,
                                        const std::function<bool(const std::string&, const OptionValue&)>& option)
{
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!arg.starts_with("--")) {
            files.push_back(arg);
            continue;
        }
        // Moves the loop's own index on, so a value taken here is not read again as an option or a
        // file, even when it begins with "--".
        const OptionValue value = [&]() -> const std::string& {
            if (i + 1 >= args.size())
                throw std::invalid_argument(arg + " needs a value");
            return args[++i];
        };
        if (!option(arg, value))
            throw std::invalid_argument("unknown option " + arg);
    }
    return files;
}

double Number(const std::string& text, const std::string& what)
{
    std::size_t used = 0;
    double value = 0.0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        // With used at 0, any text that is not empty fails the length check below; empty text has
        // its own test there.
        used = 0;
    }
    // stod stops at the first character it cannot use: "12x" gives used 2 against size 3 and is
    // refused.
    if (text.empty() || used != text.size() || !std::isfinite(value))
        throw std::invalid_argument("\"" + text + "\" is not a number for " + what);
    return value;
}

namespace {

std::string NumberText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

double NumberWithin(const std::string& text, const std::string& what, double lowest, double highest,
                    const std::string& unit)
{
    const double value = Number(text, what);
    if (value < lowest || value > highest)
        throw std::invalid_argument(what + " takes " + NumberText(lowest) + " to " + NumberText(highest) +
                                    (unit.empty() ? "" : " " + unit) + ", not " + text);
    return value;
}

int WholeNumberWithin(const std::string& text, const std::string& what, int lowest, int highest)
{
    const double value = Number(text, what);
    // 2.5 differs from its floor 2 and is refused, while "1e2" passes as 100; the int bounds keep
    // the cast exact.
    if (value < lowest || value > highest || value != std::floor(value))
        throw std::invalid_argument(what + " takes a whole number from " + std::to_string(lowest) + " to " +
                                    std::to_string(highest) + ", not " + text);
    return static_cast<int>(value);
}
