#include "CommandArguments.h"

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
