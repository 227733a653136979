/*
 * Turns command-line words into calls on the rows of a table and builds the help from the same
 * rows. Parse and Read share one walk over the words: Parse calls a row's action at once, while
 * Read stores the value for a later Apply. An action answers with an empty string to accept and a
 * message to refuse, and the first refusal stops the work. A row's position ties a stored value
 * back to its option.
 */
#include "app/OptionTable.h"

#include <utility>

namespace Velloren {

namespace {

// Where the help lines start, after the indent.
constexpr size_t kHelpColumn = 20;

}  // namespace

OptionTable::OptionTable(std::vector<Option> options) : options_(std::move(options)) {}

// Null for the words makes a stray word an error. Options ahead of a failing one have already
// acted when this returns false.
bool OptionTable::Parse(std::span<const std::string> args, std::string& error) const {
    return Walk(
        args, nullptr,
        [this](size_t row, const std::string& value) {
            return options_[row].action(options_[row].name, value);
        },
        error);
}

std::optional<OptionTable::Given> OptionTable::Read(std::span<const std::string> args,
                                                    std::string& error) const {
    Given given;
    // One slot per row, so `keep` can write by row number; a repeated option overwrites its
    // earlier value.
    given.values.resize(options_.size());
    auto keep = [&given](size_t row, const std::string& value) {
        given.values[row] = value;
        return std::string();
    };
    if (!Walk(args, &given.words, keep, error)) return std::nullopt;
    return given;
}

// `given` must come from this table's Read, since its values are matched by row number alone.
bool OptionTable::Apply(const Given& given, std::string& error) const {
    for (size_t row = 0; row < options_.size(); ++row) {
        if (!given.values[row]) continue;
        std::string why = options_[row].action(options_[row].name, *given.values[row]);
        if (!why.empty()) {
            error = why;
            return false;
        }
    }
    return true;
}

std::string OptionTable::Help(size_t indent) const {
    std::string out;
    for (const Option& option : options_) {
        // "--seed N" has 8 characters and gets 12 spaces; "--attribution-url URL" has 21 and gets
        // 2.
        std::string usage = Usage(option);
        // A name that fills the column is set apart from its help all the same.
        out += std::string(indent, ' ') + usage +
               std::string(usage.size() < kHelpColumn ? kHelpColumn - usage.size() : 2, ' ');
        for (char c : option.help)
            out += c == '\n' ? "\n" + std::string(indent + kHelpColumn, ' ') : std::string(1, c);
        out += "\n";
    }
    return out;
}

std::string OptionTable::Synopsis() const {
    std::string out;
    for (const Option& option : options_) {
        if (!out.empty()) out += " ";
        out += option.required ? Usage(option) : "[" + Usage(option) + "]";
    }
    return out;
}

OptionTable::Action OptionTable::Switch(bool& on) {
    return [&on](const std::string&, const std::string&) {
        on = true;
        return std::string();
    };
}

bool OptionTable::Walk(std::span<const std::string> args, std::vector<std::string>* words,
                       const std::function<std::string(size_t row, const std::string& value)>& take,
                       std::string& error) const {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        std::optional<size_t> row = Find(word);
        if (!row) {
            if (words && !word.starts_with("--")) {
                words->push_back(word);
                continue;
            }
            error = "unknown option " + word;
            return false;
        }
        std::string value;
        if (!options_[*row].argument.empty()) {
            if (i + 1 >= args.size()) {
                error = word + " needs a value";
                return false;
            }
            // The next word is the value whatever it looks like, so a lone "-" or a word starting
            // with "--" is taken too.
            value = args[++i];
        }
        std::string why = take(*row, value);
        if (!why.empty()) {
            error = why;
            return false;
        }
    }
    return true;
}

// The whole word must match, so "--seed=5" finds no row. The empty alias is skipped, or an empty
// word would match a row without one.
std::optional<size_t> OptionTable::Find(const std::string& word) const {
    for (size_t row = 0; row < options_.size(); ++row)
        if (options_[row].name == word || (!options_[row].alias.empty() && options_[row].alias == word))
            return row;
    return std::nullopt;
}

std::string OptionTable::Usage(const Option& option) {
    return option.argument.empty() ? option.name : option.name + " " + option.argument;
}

}  // namespace Velloren
