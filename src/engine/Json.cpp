/*
 * Reads and writes flat records as JSON objects through nlohmann::json, which the two Impl structs
 * keep out of the header. Begin parses the text and makes a reader only when the top level is an
 * object; the record then calls Field with each of its keys. A key that is absent or holds the
 * wrong type leaves the record's value untouched, and error_ keeps just the first mismatch. The
 * writer collects the same calls into one object, which Text turns into a string.
 */
#include "engine/Json.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace engine {

using nlohmann::json;
using nlohmann::ordered_json;

struct JsonReader::Impl {
    json doc;
};

struct JsonWriter::Impl {
    // ordered_json keeps keys in the order they were added, where json would sort them. Starting
    // from an object makes a record without fields come out as {} and not null.
    ordered_json doc = ordered_json::object();
};

JsonReader::JsonReader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
JsonReader::~JsonReader() = default;

std::unique_ptr<JsonReader> Json::Begin(std::string_view text, std::string& error) {
    auto impl = std::make_unique<JsonReader::Impl>();
    // The last argument turns exceptions off, so bad text yields a discarded value to test for.
    impl->doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (impl->doc.is_discarded()) {
        error = "not valid JSON";
        return nullptr;
    }
    if (!impl->doc.is_object()) {
        error = "not a JSON object";
        return nullptr;
    }
    // The constructor is private, which make_unique could not call.
    return std::unique_ptr<JsonReader>(new JsonReader(std::move(impl)));
}

namespace {

// The pointer leads into the reader's own document, so it is good only while that lives.
const json* Find(const json& doc, const char* key) {
    auto it = doc.find(key);
    return it == doc.end() ? nullptr : &*it;
}

}  // namespace

void JsonReader::Field(const char* key, int& value) {
    const json* v = Find(impl_->doc, key);
    if (!v) return;
    // Compared as 64 bits before narrowing, so 3000000000 is an error and does not wrap. 5.0 is
    // refused too, as it is stored as a float.
    if (v->is_number_integer() && v->get<int64_t>() >= std::numeric_limits<int>::min() &&
        v->get<int64_t>() <= std::numeric_limits<int>::max())
        value = static_cast<int>(v->get<int64_t>());
    else if (error_.empty())
        error_ = std::string(key) + " is not a 32-bit whole number";
}

void JsonReader::Field(const char* key, float& value) {
    const json* v = Find(impl_->doc, key);
    if (!v) return;
    // A number beyond what a float holds would come out infinite, which no JSON text can hold.
    if (v->is_number() && std::isfinite(v->get<float>()))
        value = v->get<float>();
    else if (error_.empty())
        error_ = std::string(key) + " is not a number in the range of a float";
}

void JsonReader::Field(const char* key, bool& value) {
    const json* v = Find(impl_->doc, key);
    if (!v) return;
    if (v->is_boolean())
        value = v->get<bool>();
    else if (error_.empty())
        error_ = std::string(key) + " is not true or false";
}

void JsonReader::Field(const char* key, std::string& value) {
    const json* v = Find(impl_->doc, key);
    if (!v) return;
    if (v->is_string())
        value = v->get<std::string>();
    else if (error_.empty())
        error_ = std::string(key) + " is not a string";
}

void JsonReader::Field(const char* key, std::vector<std::string>& value) {
    const json* v = Find(impl_->doc, key);
    if (!v) return;
    bool ok = v->is_array();
    if (ok)
        for (const auto& e : *v) ok = ok && e.is_string();
    // Checked in full before the record is touched: ["a", 1] keeps the old list, while [] passes
    // and empties it.
    if (!ok) {
        if (error_.empty()) error_ = std::string(key) + " is not an array of strings";
        return;
    }
    value = v->get<std::vector<std::string>>();
}

void JsonReader::Field(const char* key, std::vector<int>& value) {
    const json* v = Find(impl_->doc, key);
    if (!v) return;
    bool ok = v->is_array();
    if (ok)
        for (const auto& e : *v) ok = ok && e.is_number_integer();
    if (!ok) {
        if (error_.empty()) error_ = std::string(key) + " is not an array of whole numbers";
        return;
    }
    value = v->get<std::vector<int>>();
}

JsonWriter::JsonWriter() : impl_(std::make_unique<Impl>()) {}
JsonWriter::~JsonWriter() = default;

void JsonWriter::Field(const char* key, const int& value) { impl_->doc[key] = value; }
// JSON has no infinity or NaN, so these become null, which the reader's float Field reports as an
// error.
void JsonWriter::Field(const char* key, const float& value) {
    impl_->doc[key] = std::isfinite(value) ? ordered_json(value) : ordered_json(nullptr);
}
void JsonWriter::Field(const char* key, const bool& value) { impl_->doc[key] = value; }
void JsonWriter::Field(const char* key, const std::string& value) { impl_->doc[key] = value; }
void JsonWriter::Field(const char* key, const std::vector<std::string>& value) { impl_->doc[key] = value; }
void JsonWriter::Field(const char* key, const std::vector<int>& value) { impl_->doc[key] = value; }

std::string JsonWriter::Text() const {
    // Bytes that are not UTF-8 are replaced rather than thrown over.
    return impl_->doc.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

}  // namespace engine
