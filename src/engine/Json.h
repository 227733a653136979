#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Maps records to JSON objects by public field name. A record lists its fields once:
//
//   struct GridData {
//       std::vector<std::string> Items;
//       template <class V> void Fields(V& v) { v.Field("Items", Items); }
//   };
//
// and is read with Json::Read(text, record) and written with Json::Write(record).
class JsonReader {
public:
    ~JsonReader();
    void Field(const char* key, int& value);
    void Field(const char* key, float& value);
    void Field(const char* key, bool& value);
    void Field(const char* key, std::string& value);
    void Field(const char* key, std::vector<std::string>& value);
    void Field(const char* key, std::vector<int>& value);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

private:
    friend class Json;
    struct Impl;
    explicit JsonReader(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    std::string error_;
};

class JsonWriter {
public:
    ~JsonWriter();
    void Field(const char* key, const int& value);
    void Field(const char* key, const float& value);
    void Field(const char* key, const bool& value);
    void Field(const char* key, const std::string& value);
    void Field(const char* key, const std::vector<std::string>& value);
    void Field(const char* key, const std::vector<int>& value);

private:
    friend class Json;
    struct Impl;
    JsonWriter();
    std::string Text() const;
    std::unique_ptr<Impl> impl_;
};

class Json {
public:
    // Fills the record's fields from the object's keys of the same name; keys that are
    // absent leave their field as it was, others are ignored. Empty on success, otherwise
    // what is wrong with the text ("not a JSON object", "Items is not an array of strings").
    template <class Record>
    static std::string Read(std::string_view text, Record& record) {
        std::string error;
        auto reader = Begin(text, error);
        if (!reader) return error;
        record.Fields(*reader);
        return reader->error();
    }
    // Compact JSON (no white space), keys in field order.
    template <class Record>
    static std::string Write(Record& record) {
        JsonWriter writer;
        record.Fields(writer);
        return writer.Text();
    }

private:
    static std::unique_ptr<JsonReader> Begin(std::string_view text, std::string& error);
};

}  // namespace engine
