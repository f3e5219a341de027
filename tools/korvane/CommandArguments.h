#pragma once
// The arguments of a subcommand: options beginning with "--" (some followed by a value) and the rest, the files.
#include <functional>
#include <string>
#include <vector>

// Gives the value that follows the current option; raises std::invalid_argument when there is none.
using OptionValue = std::function<const std::string&()>;

// Hands every argument beginning with "--" to option, which answers whether it knows it (taking its value through
// the second argument when it has one); an unknown option raises std::invalid_argument. Answers the other
// arguments in order.
std::vector<std::string> ParseArguments(const std::vector<std::string>& args,
                                        const std::function<bool(const std::string&, const OptionValue&)>& option);

// The whole text as a finite number; raises std::invalid_argument naming what it was given for.
double Number(const std::string& text, const std::string& what);

// The whole text as a number from lowest to highest; raises std::invalid_argument "WHAT takes LOWEST to HIGHEST
// UNIT, not TEXT" outside them (as Number does for what is no number).
double NumberWithin(const std::string& text, const std::string& what, double lowest, double highest,
                    const std::string& unit);

// The same for a whole number: "WHAT takes a whole number from LOWEST to HIGHEST, not TEXT" for a fraction too.
int WholeNumberWithin(const std::string& text, const std::string& what, int lowest, int highest);
