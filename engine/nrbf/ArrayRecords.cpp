/*
 * Reads the array records of the stream: the single-dimension forms with a fixed element type, and
 * the general form that carries its own shape, rank and type. Both readers follow the same path:
 * read the header, check the claimed size against the bytes left and the value budget, register
 * the object, then let ReadElements fill it. The sizes are checked before memory is reserved,
 * because they come straight from the stream.
 */
#include "engine/nrbf/RecordParser.h"

#include "engine/nrbf/NrbfPrimitives.h"

namespace engine::nrbf::detail {
namespace {

// The platform refuses arrays of more dimensions than this.
constexpr int32_t kMaxRank = 32;

}  // namespace

// Appends exactly the elements the caller has already budgeted. Primitives lie inline one after
// another, while other types are read as records, where one record may fill several elements.
void RecordParser::ReadElements(ArrayObject& array, uint64_t total, int depth) {
    const MemberType& type = array.elementType;
    if (type.binaryType == BinaryType::Primitive) {
        for (uint64_t i = 0; i < total; ++i) array.elements.push_back(ReadPrimitiveValue(in_, type.primitive));
        return;
    }
    const ValueKind kind = type.binaryType == BinaryType::String ? ValueKind::String : ValueKind::Any;
    uint64_t filled = 0;
    while (filled < total) {
        // The elements still open are passed as the limit for a null run. With 5 in total and 2
        // filled, a run may cover at most 3.
        ValueRead v = ReadValueRecord(kind, depth, total - filled, Place{});
        if (v.count == 1) {
            array.elements.push_back(std::move(v.value));
        } else {
            // A count other than 1 stands for that many nulls, so a run of 3 becomes three Null
            // elements and indexes stay aligned.
            array.elements.insert(array.elements.end(), v.count, Null{});
        }
        filled += v.count;
    }
}

int32_t RecordParser::ReadSingleArray(RecordType record, size_t at, int depth) {
    const int32_t id = in_.ReadI32("array object id");
    const size_t lengthAt = in_.Offset();
    const int32_t length = in_.ReadI32("array length");
    if (length < 0) in_.FailAt(RecordTypeName(static_cast<uint8_t>(record)) + " has a negative length", lengthAt);
    ArrayObject array;
    array.lengths = {length};
    array.lowerBounds = {0};
    switch (record) {
        case RecordType::ArraySinglePrimitive:
            array.elementType.binaryType = BinaryType::Primitive;
            array.elementType.primitive = ReadValuePrimitiveType(in_, "array element type");
            // Only primitives have a known minimum size per element: 1000 of four bytes need 4000
            // bytes left. Strings and objects have no such bound, since a null run covers many
            // elements in a few bytes.
            in_.RequireRoom(static_cast<uint64_t>(length), MinPrimitiveSize(array.elementType.primitive),
                            "primitive array", lengthAt);
            break;
        case RecordType::ArraySingleString: array.elementType.binaryType = BinaryType::String; break;
        default: array.elementType.binaryType = BinaryType::Object; break;
    }
    ConsumeSlots(static_cast<uint64_t>(length), lengthAt, "array");
    array.elements.reserve(static_cast<size_t>(length));
    // Registered before its elements are read. The reference is used again afterwards, so it must
    // stay valid while nested records register objects of their own.
    Object& object = Register(id, record, at);
    ReadElements(array, static_cast<uint64_t>(length), depth);
    object.body = std::move(array);
    return id;
}

int32_t RecordParser::ReadBinaryArray(size_t at, int depth) {
    const int32_t id = in_.ReadI32("array object id");
    const size_t typeAt = in_.Offset();
    const uint8_t shape = in_.ReadU8("array shape");
    if (shape > static_cast<uint8_t>(BinaryArrayType::RectangularOffset)) {
        in_.FailAt("BinaryArray has unknown shape #" + std::to_string(shape), typeAt);
    }
    ArrayObject array;
    array.arrayType = static_cast<BinaryArrayType>(shape);
    const size_t rankAt = in_.Offset();
    const int32_t rank = in_.ReadI32("array rank");
    const bool multi = array.arrayType == BinaryArrayType::Rectangular ||
                       array.arrayType == BinaryArrayType::RectangularOffset;
    // Only the two rectangular shapes may have more than one dimension, though they may also have
    // just one.
    if (rank < 1 || rank > kMaxRank || (!multi && rank != 1)) {
        in_.FailAt("BinaryArray rank " + std::to_string(rank) + " does not fit its shape", rankAt);
    }
    const bool offsets = array.arrayType == BinaryArrayType::SingleOffset ||
                         array.arrayType == BinaryArrayType::JaggedOffset ||
                         array.arrayType == BinaryArrayType::RectangularOffset;
    // Each dimension takes four bytes for its length and four more for a lower bound if the shape
    // has them, so rank 3 with offsets needs 24 bytes.
    in_.RequireRoom(static_cast<uint64_t>(rank), offsets ? 8 : 4, "array dimensions", rankAt);
    bool empty = false;
    for (int32_t i = 0; i < rank; ++i) {
        const size_t lengthAt = in_.Offset();
        const int32_t length = in_.ReadI32("array length");
        if (length < 0) in_.FailAt("BinaryArray has a negative length", lengthAt);
        // One zero length empties the whole array. Remembering it also keeps a zero divisor out of
        // the product loop below.
        empty = empty || length == 0;
        array.lengths.push_back(length);
    }
    // The stream holds all lengths first and then all lower bounds, so the two cannot be read in
    // one loop.
    for (int32_t i = 0; i < rank; ++i) array.lowerBounds.push_back(offsets ? in_.ReadI32("array lower bound") : 0);
    array.elementType = ReadTypeInfo(ReadBinaryType("BinaryArray element"), "BinaryArray");

    // Multiplied against the value budget step by step, so no product can overflow.
    uint64_t total = empty ? 0 : 1;
    for (int32_t length : array.lengths) {
        if (empty) break;
        const auto n = static_cast<uint64_t>(length);
        // With 100 slots left and lengths 3 and 4, the checks are 1 against 33 and 3 against 25,
        // which gives a total of 12.
        if (total > slotsLeft_ / n) FailBudget("array of " + std::to_string(rank) + " dimensions", rankAt);
        total *= n;
    }
    if (array.elementType.binaryType == BinaryType::Primitive) {
        in_.RequireRoom(total, MinPrimitiveSize(array.elementType.primitive), "primitive array", rankAt);
    }
    ConsumeSlots(total, rankAt, "array");
    array.elements.reserve(static_cast<size_t>(total));
    Object& object = Register(id, RecordType::BinaryArray, at);
    ReadElements(array, total, depth);
    object.body = std::move(array);
    return id;
}

}  // namespace engine::nrbf::detail
