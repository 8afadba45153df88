#pragma once
// The record-by-record reading behind NrbfReader. Internal to engine/nrbf.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/nrbf/ByteReader.h"
#include "engine/nrbf/NrbfReader.h"

namespace engine::nrbf::detail {

// What a value record may be in a given position.
enum class ValueKind {
    String,  // string-typed members and elements of string arrays
    Any,     // everything else that is not an inline primitive
};

struct ValueRead {
    Value value;
    uint64_t count = 1;  // more than one for a null run
};

// Where a value sits, for error messages; only turned into text when something fails.
struct Place {
    const std::string* member = nullptr;  // null for array elements
    const std::string* owner = nullptr;

    std::string Describe() const {
        if (!member) return "in an array";
        return "as member " + *member + " of " + *owner;
    }
};

// Records that define an object (classes, strings, arrays).
bool IsObjectRecord(uint8_t t);

struct Parsed {
    int32_t rootId = 0;
    size_t endOffset = 0;
    std::map<int32_t, Object> objects;
    std::map<int32_t, std::string> libraries;
};

// One pass over one stream: reads every record, registers the objects and
// libraries it defines, and checks at the end that every reference and the
// root resolve. Throws FormatError naming the problem and its offset.
class RecordParser {
public:
    RecordParser(std::span<const uint8_t> bytes, const ReaderLimits& limits);
    Parsed Parse();

private:
    // The stream, its header and libraries; ids and the value budget.
    [[noreturn]] void FailUnexpected(uint8_t t, size_t at, const std::string& where);
    void ReadHeader();
    void ReadLibrary(size_t at);
    [[noreturn]] void FailBudget(const std::string& claim, size_t at);
    void ConsumeSlots(uint64_t n, size_t at, const char* what);
    Object& Register(int32_t id, RecordType record, size_t at);
    void RequireLibrary(int32_t id, size_t at, const std::string& user);
    // Reads one value written as a record: a null or a null run of at most `maxRun`
    // values, a reference, a boxed primitive, or an object written in place.
    ValueRead ReadValueRecord(ValueKind kind, int depth, uint64_t maxRun, const Place& where);
    // Reads the record body of an object (its type byte already read) and returns its id.
    int32_t ReadObject(uint8_t t, size_t at, int depth);

    // Class records: member names and types, metadata reuse, member values (ClassRecords.cpp).
    MemberType ReadTypeInfo(BinaryType binaryType, const std::string& user);
    BinaryType ReadBinaryType(const std::string& user);
    int32_t ReadClassWithId(size_t at, int depth);
    int32_t ReadClass(RecordType record, size_t at, int depth);
    void ReadClassValues(Object& object, std::shared_ptr<const ClassMetadata> meta, int depth);

    // Array records: single and multi-dimensional, their elements (ArrayRecords.cpp).
    void ReadElements(ArrayObject& array, uint64_t total, int depth);
    int32_t ReadSingleArray(RecordType record, size_t at, int depth);
    int32_t ReadBinaryArray(size_t at, int depth);

    ByteReader in_;
    ReaderLimits limits_;
    uint64_t slotsLeft_;
    Parsed out_;
    std::map<int32_t, std::shared_ptr<const ClassMetadata>> metadata_;
    std::vector<std::pair<int32_t, size_t>> pendingReferences_;
};

}  // namespace engine::nrbf::detail
