#pragma once

#include <charconv>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Velloren {

// The options of a program or of one of its commands, a row each: the command line is read
// by walking the rows and the help is printed from them, so no option can be known to one
// and missing from the other.
class OptionTable {
public:
    // Takes the value given with the option named `option` (empty for one that takes none);
    // returns why it refuses the value, or nothing when it takes it.
    using Action = std::function<std::string(const std::string& option, const std::string& value)>;

    // Every member has an initializer, so a row names only the ones it needs.
    struct Option {
        std::string name{};
        // What the help calls its value; empty for an option that takes none.
        std::string argument{};
        // Its line in the help; each '\n' starts a further one under it.
        std::string help{};
        Action action{};
        // Another spelling, accepted but left out of the help.
        std::string alias{};
        // Shown without brackets in a synopsis. The table does not insist on it: the command
        // says what is missing, as one that takes a file in its place must.
        bool required = false;
    };

    // A command line read but not yet acted on.
    struct Given {
        // What names no option and does not look like one, in order.
        std::vector<std::string> words;
        // By row: the last value given with that option, none when it was not given.
        std::vector<std::optional<std::string>> values;
    };

    explicit OptionTable(std::vector<Option> options);

    // Reads `args`, each option acted on as it comes; the first word that names no option, a
    // value missing at the end, or a value refused, ends it with `error`.
    bool Parse(std::span<const std::string> args, std::string& error) const;
    // Reads `args` without acting on them: what starts with "--" must name an option, anything
    // else is one of the words. Acting waits for Apply, so the line's own mistakes are told
    // before any value's.
    std::optional<Given> Read(std::span<const std::string> args, std::string& error) const;
    // Acts on what Read found in the table's order, each option once, with its last value.
    bool Apply(const Given& given, std::string& error) const;

    // An option a line, `indent` spaces in, its help from the same column after it; a following
    // line of its help lines up under the first.
    std::string Help(size_t indent = 2) const;
    // The options on one line, each with its value, the optional ones in brackets.
    std::string Synopsis() const;

    // Turns `on` on.
    static Action Switch(bool& on);
    // Keeps the value in `out` (a string, or an optional one).
    template <typename T>
    static Action Text(T& out) {
        return [&out](const std::string&, const std::string& value) {
            out = value;
            return std::string();
        };
    }
    // Hands `take` the value read as a whole number of type T from `low` to `high`; anything
    // else is refused, a minus sign too when T has none.
    template <typename T>
    static Action Whole(T low, T high, std::function<void(T)> take) {
        return [low, high, take = std::move(take)](const std::string& option, const std::string& value) {
            T n{};
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            if (ec != std::errc() || end != value.data() + value.size() || n < low || n > high)
                return option + " takes a whole number from " + std::to_string(low) + " to " +
                       std::to_string(high) + ", not " + value;
            take(n);
            return std::string();
        };
    }
    // ...into `out`.
    template <typename T>
    static Action Whole(T& out, T low, T high) {
        return Whole<T>(low, high, [&out](T n) { out = n; });
    }

private:
    // Walks `args`: a word that names no option goes to `words`, when given and when it does
    // not start with "--", and is refused otherwise; each option with its value goes to
    // `take`, whose refusal ends the walk.
    bool Walk(std::span<const std::string> args, std::vector<std::string>* words,
              const std::function<std::string(size_t row, const std::string& value)>& take,
              std::string& error) const;
    // The row `word` names, or none.
    std::optional<size_t> Find(const std::string& word) const;
    // How the help and the synopsis show a row: its name and what its value is called.
    static std::string Usage(const Option& option);

    std::vector<Option> options_;
};

}  // namespace Velloren
