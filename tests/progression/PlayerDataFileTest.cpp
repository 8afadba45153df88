/*
 * Checks how the player's progress is turned into a .NET binary stream, read back and kept on
 * disk. Expected streams are put together by hand: lists of members go through ClassRecord into
 * byte buffers, which are either compared record by record with what Encode writes or handed to
 * Decode in the layouts other writers may use. Object ids tie the records together, so an id
 * changed in one record has to change wherever it is referred to. The file tests run SaveToFile
 * and LoadFromFile in a temporary folder of their own, with damaged files, odd targets and a
 * killed writer.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/nrbf/FormatError.h"
#include "progression/PlayerDataFile.h"
#include "tests/engine/nrbf/NrbfTestBytes.h"

namespace {

using namespace Profile;
using nrbf_test::Bytes;
namespace fs = std::filesystem;

// ---- The layout, written out by hand from the format's records ----

const std::string kMscorlib4 = "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
const std::string kMscorlib2 = "mscorlib, Version=2.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
const std::string kCore4 = "System.Core, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
const std::string kCore35 = "System.Core, Version=3.5.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

// The library named here is that of the string argument only. A collection's own library is not
// part of the name: it comes from the library id in its record, or from the record type that needs
// none.
std::string Generic(const std::string& name, const std::string& mscorlib) {
    return "System.Collections.Generic." + name + "`1[[System.String, " + mscorlib + "]]";
}

// One member of a hand-written class record: binary type, its extra type info, its value.
struct TestMember {
    std::string name;
    uint8_t binaryType;
    // Depends on the binary type: one byte for a primitive (0), a class name for 3, a class name
    // and a library id for 4, and nothing for 1, 2 and 6.
    Bytes typeInfo;
    Bytes value;
};

// A class record keeps its members by column, not member by member: the names together, then the
// type bytes, the type infos, the optional library id and last the values. The caller matches
// record type and library: 5 comes with a library id, 4 without.
Bytes ClassRecord(uint8_t record, int32_t id, const std::string& className, const std::vector<TestMember>& members,
                  std::optional<int32_t> libraryId) {
    Bytes b;
    b.U8(record).I32(id).Str(className).I32(static_cast<int32_t>(members.size()));
    for (const TestMember& m : members) b.Str(m.name);
    for (const TestMember& m : members) b.U8(m.binaryType);
    for (const TestMember& m : members) b.Raw(m.typeInfo);
    // An id written for record type 4, or left out for 5, would shift the values after it by four
    // bytes.
    if (libraryId) b.I32(*libraryId);
    for (const TestMember& m : members) b.Raw(m.value);
    return b;
}

// Both kinds are primitives, type 0; the info byte tells them apart, 1 for a bool with a one-byte
// value and 8 for an int with four bytes.
TestMember BoolMember(const std::string& name, bool v) { return {name, 0, Bytes{1}, Bytes{v ? uint8_t{1} : uint8_t{0}}}; }
TestMember IntMember(const std::string& name, int32_t v) { return {name, 0, Bytes{8}, Bytes().I32(v)}; }

// The 22 members of the player record in declaration order, as the platform types them.
std::vector<TestMember> PlayerMembers(const PlayerData& d, Bytes car, Bytes set, Bytes list, const std::string& setType,
                                      const std::string& listType, int32_t coreLibraryId) {
    // The names go into the stream letter for letter and in this order, so another spelling or
    // order here changes the expected bytes. The car, set and list come in as bytes, because the
    // caller decides whether each is null, a reference or an inline string.
    return {
        BoolMember("IsTutoriaralDone", d.IsTutoriaralDone),
        BoolMember("SoundEnabled", d.SoundEnabled),
        BoolMember("Hold", d.Hold),
        BoolMember("SlowMotion", d.SlowMotion),
        BoolMember("FirstAppLaunsh", d.FirstAppLaunsh),
        IntMember("CurrentRecordValue", d.CurrentRecordValue),
        IntMember("LastRecordValue", d.LastRecordValue),
        IntMember("CurrentValue", d.CurrentValue),
        IntMember("TutorCounter", d.TutorCounter),
        {"CurrentCar", 1, Bytes(), car},
        {"UnlockedCars", 4, Bytes().Str(setType).I32(coreLibraryId), set},
        {"UnlockedCarsList", 3, Bytes().Str(listType), list},
        IntMember("TaskDrivingDistance", d.TaskDrivingDistance),
        IntMember("TaskDestroyObstacle", d.TaskDestroyObstacle),
        IntMember("TaskHopOnCar", d.TaskHopOnCar),
        IntMember("TaskDestroyCar", d.TaskDestroyCar),
        IntMember("TaskStayOnCar", d.TaskStayOnCar),
        IntMember("ChallangeSessionCounter", d.ChallangeSessionCounter),
        IntMember("ChallengeNuber", d.ChallengeNuber),
        IntMember("ProgressTaskDestroyObstacle", d.ProgressTaskDestroyObstacle),
        IntMember("ProgressTaskDestroyCar", d.ProgressTaskDestroyCar),
        IntMember("InGameCurrency", d.InGameCurrency),
    };
}

std::vector<TestMember> SetMembers(int32_t version, int32_t comparerId, int32_t capacity, std::optional<int32_t> elementsId,
                                   const std::string& comparerType) {
    std::vector<TestMember> m = {
        IntMember("Version", version),
        {"Comparer", 3, Bytes().Str(comparerType), Bytes().Ref(comparerId)},
        IntMember("Capacity", capacity),
    };
    // Left out altogether rather than written as null, so the member count in the record drops
    // from 4 to 3.
    if (elementsId) m.push_back({"Elements", 6, Bytes(), Bytes().Ref(*elementsId)});
    return m;
}

std::vector<TestMember> ListMembers(int32_t itemsId, int32_t size, int32_t version) {
    return {{"_items", 6, Bytes(), Bytes().Ref(itemsId)}, IntMember("_size", size), IntMember("_version", version)};
}

// Takes the record by value and adds every id to both collections, so the set and the list agree
// and the caller's record stays as it was.
PlayerData WithCars(PlayerData d, const std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
        d.UnlockedCars.Add(id);
        d.UnlockedCarsList.Add(id);
    }
    return d;
}

// Every field away from its default; ids long enough for two-byte length prefixes and
// outside ASCII.
PlayerData Filled() {
    PlayerData d;
    d.IsTutoriaralDone = true;
    d.SoundEnabled = false;
    d.Hold = true;
    d.SlowMotion = true;
    d.FirstAppLaunsh = false;
    d.CurrentRecordValue = 4321;
    d.LastRecordValue = 1234;
    d.CurrentValue = 99;
    d.TutorCounter = 3;
    d.CurrentCar = "Car_Pickup";
    d.TaskDrivingDistance = 2500;
    d.TaskDestroyObstacle = 7;
    d.TaskHopOnCar = 8;
    d.TaskDestroyCar = 9;
    d.TaskStayOnCar = 12;
    d.ChallangeSessionCounter = 0;
    // A negative value here and the two int limits below need all four bytes and the sign to
    // survive.
    d.ChallengeNuber = -4;
    d.ProgressTaskDestroyObstacle = 6;
    d.ProgressTaskDestroyCar = INT32_MIN;
    d.InGameCurrency = INT32_MAX;
    // The selected car is also unlocked, so one string is shared between members. The 200-letter
    // id needs a length prefix of C8 01, as one byte holds only 7 bits of length, up to 127; the
    // accented one is 7 characters but 9 bytes.
    return WithCars(d, {"Car_Sedan", "Car_Pickup", "Car_Truck", "Car_\xC3\xA9t\xC3\xA9", std::string(200, 'L')});
}

// Walks the stream one expected record at a time, so a failure names the first record
// that differs rather than a byte deep inside a kilobyte.
void ExpectRecords(const std::vector<uint8_t>& actual, const std::vector<std::pair<std::string, Bytes>>& records) {
    size_t pos = 0;
    for (const auto& [label, record] : records) {
        const std::vector<uint8_t>& want = record.Vec();
        // Checked before the copy below, whose iterators would otherwise run past the end of a
        // short stream.
        ASSERT_LE(pos + want.size(), actual.size()) << "stream ends inside " << label;
        const std::vector<uint8_t> got(actual.begin() + static_cast<long>(pos),
                                       actual.begin() + static_cast<long>(pos + want.size()));
        if (got != want) {
            const auto diff = std::mismatch(got.begin(), got.end(), want.begin()).first - got.begin();
            ADD_FAILURE() << label << " differs at its byte " << diff << " (stream offset " << pos + diff << ")";
            // One missing or extra byte shifts the records behind it, so going on would only
            // report follow-up differences.
            return;
        }
        pos += want.size();
    }
    // Reached only when the records matched; surplus bytes at the end show up here.
    EXPECT_EQ(pos, actual.size()) << "bytes after MessageEnd";
}

// This cannot notice a mistake made the same way in both directions; the byte comparison in the
// next test covers that side.
TEST(PlayerDataFile, RoundTripKeepsEveryField) {
    const PlayerData original = Filled();
    EXPECT_EQ(Decode(Encode(original)), original);
}

TEST(PlayerDataFile, EncodeWritesTheRecordsOfTheReferenceSerializer) {
    const std::string setType = Generic("HashSet", kMscorlib4);
    const std::string listType = Generic("List", kMscorlib4);
    const std::string comparerType = Generic("GenericEqualityComparer", kMscorlib4);
    const std::string game(kGameLibraryName);
    {
        SCOPED_TRACE("a fresh record");
        // No car is selected, so no string takes an id: after root and libraries come set 4, list
        // 5, comparer 6 and list slots 7.
        const PlayerData d;
        ExpectRecords(Encode(d), {
            {"header", Bytes().Header(1)},
            {"game library", Bytes().Library(2, game)},
            {"System.Core library", Bytes().Library(3, kCore4)},
            {"player record", ClassRecord(5, 1, "Profile.PlayerData",
                                          PlayerMembers(d, Bytes().Null(), Bytes().Ref(4), Bytes().Ref(5), setType,
                                                        listType, 3),
                                          2)},
            {"hash set without a table", ClassRecord(5, 4, setType, SetMembers(0, 6, 0, std::nullopt, comparerType), 3)},
            {"list", ClassRecord(4, 5, listType, ListMembers(7, 0, 0), std::nullopt)},
            {"comparer", ClassRecord(4, 6, comparerType, {}, std::nullopt)},
            {"list slots", Bytes().U8(17).I32(7).I32(0)},
            {"MessageEnd", Bytes().End()},
        });
    }
    {
        SCOPED_TRACE("two cars unlocked, the second one selected");
        PlayerData d = WithCars(PlayerData{}, {"car_a", "car_b"});
        // The selected car is written first, inside the root, and takes id 4, which moves the set
        // to 5 and the later objects up too. Both collections then refer to 4 for car_b, while
        // car_a is written in the set's table as 10 and only referred to by the list.
        d.CurrentCar = "car_b";
        d.InGameCurrency = 250;
        // Two ids leave the set with a capacity of 3 and the list with 4 slots: two references,
        // then a run record, 13, standing for 2 nulls.
        ExpectRecords(Encode(d), {
            {"header", Bytes().Header(1)},
            {"game library", Bytes().Library(2, game)},
            {"System.Core library", Bytes().Library(3, kCore4)},
            {"player record", ClassRecord(5, 1, "Profile.PlayerData",
                                          PlayerMembers(d, Bytes().String(4, "car_b"), Bytes().Ref(5), Bytes().Ref(6),
                                                        setType, listType, 3),
                                          2)},
            {"hash set", ClassRecord(5, 5, setType, SetMembers(2, 7, 3, 8, comparerType), 3)},
            {"list", ClassRecord(4, 6, listType, ListMembers(9, 2, 2), std::nullopt)},
            {"comparer", ClassRecord(4, 7, comparerType, {}, std::nullopt)},
            {"set ids", Bytes().U8(17).I32(8).I32(2).String(10, "car_a").Ref(4)},
            {"list slots", Bytes().U8(17).I32(9).I32(4).Ref(10).Ref(4).U8(13).U8(2)},
            {"MessageEnd", Bytes().End()},
        });
    }
}

TEST(PlayerDataFile, CollectionsGrowAsThePlatformCollectionsDo) {
    // Pairs of count and expected capacity, picked around the steps: 3 ids still fit in 3, the
    // fourth asks for 7. The sizes do not simply double: past 37 comes 89, not 74.
    const std::vector<std::pair<size_t, int32_t>> setSizes = {
        {0, 0},     {1, 3},     {3, 3},     {4, 7},     {7, 7},      {8, 17},     {18, 37},   {37, 37},
        {38, 89},   {90, 197},  {198, 431}, {432, 919}, {920, 1931}, {1932, 4049}, {4050, 8419}, {8419, 8419},
    };
    for (const auto& [count, capacity] : setSizes) EXPECT_EQ(StringHashSet::CapacityFor(count), capacity) << count;

    StringHashSet set;
    StringList list;
    for (int i = 1; i <= 40; ++i) {
        const std::string id = "car" + std::to_string(i);
        ASSERT_TRUE(set.Add(id));
        list.Add(id);
        EXPECT_EQ(set.Capacity, StringHashSet::CapacityFor(static_cast<size_t>(i))) << i;
        EXPECT_EQ(set.Version, i);
        EXPECT_EQ(list.Version, i);
        // The list starts with 4 slots and doubles when full, so the 17th id takes it from 16 to
        // 32 and the 33rd to 64.
        const int32_t expectedListCapacity = i <= 4 ? 4 : i <= 8 ? 8 : i <= 16 ? 16 : i <= 32 ? 32 : 64;
        EXPECT_EQ(list.Capacity, expectedListCapacity) << i;
    }
    // A repeated id is refused and must leave the version alone, since the version is written to
    // the stream.
    EXPECT_FALSE(set.Add("car7"));
    EXPECT_EQ(set.Version, 40);
    EXPECT_EQ(set.Count(), 40u);
}

// ---- Decoding what other writers may have written ----

struct Shape {
    const char* name;
    // Changes the set's record from type 5 to 4, which carries no library id.
    bool setAsSystemClass = false;
    bool listAsClass = false;
    // Also writes a set capacity of 11 instead of 7, which must still decode to the same record.
    bool oldRuntime = false;
    // Changes only the type named for the member; the comparer's own record keeps its concrete
    // class.
    bool comparerAsInterface = false;
    bool rootLast = false;
    // The string then stands in the set's table as id 12; with rootLast as well, the reference
    // points back to it.
    bool carAsForwardReference = false;
    bool singleNulls = false;
    bool itemsAsBinaryArray = false;
    bool staleBytes = false;
    bool idBeyondSize = false;  // a spare list slot holding a string past _size
};

// The count of five is built into HandWrittenProfile, which writes sizes and versions of 5, a set
// capacity of 7 and 8 list slots by hand, so a change in count has to be made there too.
const std::vector<std::string> kIds = {"alpha", "bravo", "charlie", "delta", "echo"};

PlayerData ShapeRecord() {
    PlayerData d = Filled();
    d.UnlockedCars = {};
    d.UnlockedCarsList = {};
    d = WithCars(d, kIds);
    d.CurrentCar = "bravo";
    return d;
}

// Ids: root 1, libraries 2-4, set 5, list 6, comparer 7, set ids 8, list slots 9,
// strings from 10 on.
Bytes HandWrittenProfile(const Shape& s, const std::string& rootClass = "Profile.PlayerData") {
    const PlayerData d = ShapeRecord();
    const std::string& mscorlib = s.oldRuntime ? kMscorlib2 : kMscorlib4;
    const std::string setType = Generic("HashSet", mscorlib);
    const std::string listType = Generic("List", mscorlib);
    const std::string comparerType = Generic("GenericEqualityComparer", mscorlib);
    const std::string comparerMember = s.comparerAsInterface ? Generic("IEqualityComparer", mscorlib) : comparerType;

    Bytes head;
    // A different library name from the G used in later tests; Decode must accept the player class
    // under either.
    head.Header(1).Library(2, "Another.Game, Version=2.3.0.0, Culture=neutral, PublicKeyToken=null");
    head.Library(3, s.oldRuntime ? kCore35 : kCore4);
    if (s.listAsClass) head.Library(4, mscorlib);

    const int32_t bravo = s.carAsForwardReference ? 12 : 10;
    const Bytes car = s.carAsForwardReference ? Bytes().Ref(12) : Bytes().String(10, "bravo");
    const Bytes root = ClassRecord(5, 1, rootClass,
                                   PlayerMembers(d, car, Bytes().Ref(5), Bytes().Ref(6), setType, listType, 3), 2);
    const Bytes set = ClassRecord(s.setAsSystemClass ? 4 : 5, 5, setType,
                                  SetMembers(5, 7, s.oldRuntime ? 11 : 7, 8, comparerMember),
                                  s.setAsSystemClass ? std::nullopt : std::optional<int32_t>(3));
    const Bytes list = ClassRecord(s.listAsClass ? 5 : 4, 6, listType, ListMembers(9, 5, 5),
                                   s.listAsClass ? std::optional<int32_t>(4) : std::nullopt);
    const Bytes comparer = ClassRecord(4, 7, comparerType, {}, std::nullopt);
    Bytes elements;
    elements.U8(17).I32(8).I32(5).String(11, "alpha");
    // The string bravo is written once in the stream. If the root holds it as 10, the table refers
    // to 10; if the root only refers to 12, the table writes it as 12. The bravo id above keeps
    // the list in step.
    if (s.carAsForwardReference) elements.String(12, "bravo");
    else elements.Ref(10);
    elements.String(13, "charlie").String(14, "delta").String(15, "echo");
    Bytes items;
    // The long form of the same array: id 9, one dimension of 8 slots, strings as elements.
    if (s.itemsAsBinaryArray) items.U8(7).I32(9).U8(0).I32(1).I32(8).U8(1);
    else items.U8(17).I32(9).I32(8);
    items.Ref(11).Ref(bravo).Ref(13).Ref(14).Ref(15);
    // Five slots are taken above, so each branch fills exactly three: a string and a run of 2
    // nulls, three single nulls, or one run of 3.
    if (s.idBeyondSize) items.String(16, "stale").U8(13).U8(2);
    else if (s.singleNulls) items.Null().Null().Null();
    else items.U8(13).U8(3);

    Bytes b = head;
    if (s.rootLast) b.Raw(items).Raw(elements).Raw(comparer).Raw(list).Raw(set).Raw(root);
    else b.Raw(root).Raw(set).Raw(list).Raw(comparer).Raw(elements).Raw(items);
    b.End();
    if (s.staleBytes) b.Raw(head).U8(0xEE).U8(0x05);
    return b;
}

TEST(PlayerDataFile, DecodeAcceptsEveryLayoutTheFormatAllows) {
    const std::vector<Shape> shapes = {
        {.name = "as the reference serializer writes it"},
        {.name = "hash set as a system class", .setAsSystemClass = true},
        {.name = "list as a class of a library", .listAsClass = true},
        {.name = "older runtime names and another table size", .oldRuntime = true},
        {.name = "comparer typed as the interface", .comparerAsInterface = true},
        {.name = "referenced objects before the root", .rootLast = true},
        {.name = "selected car referring to a string written later", .carAsForwardReference = true},
        {.name = "spare slots as single nulls", .singleNulls = true},
        {.name = "list slots as a BinaryArray", .itemsAsBinaryArray = true},
        {.name = "stale bytes after MessageEnd", .staleBytes = true},
        {.name = "a string in a spare list slot", .idBeyondSize = true},
        {.name = "all at once",
         .setAsSystemClass = true,
         .listAsClass = true,
         .oldRuntime = true,
         .comparerAsInterface = true,
         .rootLast = true,
         .carAsForwardReference = true,
         .singleNulls = true,
         .itemsAsBinaryArray = true,
         .staleBytes = true},
    };
    const PlayerData expected = ShapeRecord();
    for (const Shape& s : shapes) {
        // Caught for each shape, so one refused layout does not hide the results of the others.
        try {
            EXPECT_EQ(Decode(HandWrittenProfile(s).Span()), expected) << s.name;
        } catch (const std::exception& e) {
            ADD_FAILURE() << s.name << ": " << e.what();
        }
    }
}

TEST(PlayerDataFile, NullOrEmptyCollectionsDecodeAsEmpty) {
    const PlayerData d = Filled();
    const std::string setType = Generic("HashSet", kMscorlib4);
    const std::string listType = Generic("List", kMscorlib4);
    const std::string comparerType = Generic("GenericEqualityComparer", kMscorlib4);
    Bytes nulls;
    nulls.Header(1).Library(2, "G").Library(3, kCore4);
    nulls.Raw(ClassRecord(5, 1, "Profile.PlayerData",
                          PlayerMembers(d, Bytes().Null(), Bytes().Null(), Bytes().Null(), setType, listType, 3), 2));
    nulls.End();
    // A set that never held an id (no Elements member) and a list whose slots are null.
    Bytes empty;
    empty.Header(1).Library(2, "G").Library(3, kCore4);
    empty.Raw(ClassRecord(5, 1, "Profile.PlayerData",
                          PlayerMembers(d, Bytes().Null(), Bytes().Ref(4), Bytes().Ref(5), setType, listType, 3), 2));
    empty.Raw(ClassRecord(5, 4, setType, SetMembers(0, 6, 0, std::nullopt, comparerType), 3));
    empty.Raw(ClassRecord(4, 5, listType, {{"_items", 6, Bytes(), Bytes().Null()}, IntMember("_size", 0),
                                           IntMember("_version", 0)},
                          std::nullopt));
    empty.Raw(ClassRecord(4, 6, comparerType, {}, std::nullopt)).End();

    PlayerData expected = d;
    expected.CurrentCar.reset();
    expected.UnlockedCars = {};
    expected.UnlockedCarsList = {};
    EXPECT_EQ(Decode(nulls.Span()), expected);
    EXPECT_EQ(Decode(empty.Span()), expected);
}

// ---- Decoding what must be refused ----

template <class Error>
void ExpectDecodeError(const Bytes& b, const std::string& fragment, const std::string& label) {
    // Passes only when the named error kind is thrown and its message contains the fragment; the
    // second handler tells a wrong kind from an accepted stream.
    try {
        Decode(b.Span());
        ADD_FAILURE() << label << ": accepted";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << label << ": " << e.what();
    } catch (const std::exception& e) {
        ADD_FAILURE() << label << ": wrong error kind: " << e.what();
    }
}

// The player record with one member changed by `edit`, nothing else around it.
Bytes EditedRoot(const std::function<void(std::vector<TestMember>&)>& edit, Bytes trailing = Bytes()) {
    // The car, set and list start as null, so the root alone makes a complete stream. An edit may
    // point one of them at id 7, and the trailing records, placed before the end record, then
    // supply that object.
    std::vector<TestMember> members = PlayerMembers(PlayerData{}, Bytes().Null(), Bytes().Null(), Bytes().Null(),
                                                    Generic("HashSet", kMscorlib4), Generic("List", kMscorlib4), 3);
    edit(members);
    Bytes b;
    b.Header(1).Library(2, "G").Library(3, kCore4).Raw(ClassRecord(5, 1, "Profile.PlayerData", members, 2));
    return b.Raw(trailing).End();
}

// Returns the element itself, so a test can replace a member in place. The name must be present,
// as the search result is dereferenced directly.
TestMember& Find(std::vector<TestMember>& members, const std::string& name) {
    return *std::find_if(members.begin(), members.end(), [&](const TestMember& m) { return m.name == name; });
}

TEST(PlayerDataFile, DecodeRejectsForeignAndIncompleteRecords) {
    using engine::nrbf::FormatError;
    // Two kinds of error are told apart: FormatError for a stream that cannot be parsed,
    // PlayerDataError for one that parses but does not hold a proper player record.
    ExpectDecodeError<FormatError>(Bytes(), "stream is empty", "empty file");
    ExpectDecodeError<PlayerDataError>(HandWrittenProfile({.name = ""}, "Profile.OtherData"),
                                       "root object is an object of class Profile.OtherData, not Profile.PlayerData",
                                       "root of another class");
    ExpectDecodeError<PlayerDataError>(Bytes().Header(1).String(1, "x").End(), "root object is a string",
                                       "root a string");
    ExpectDecodeError<PlayerDataError>(
        EditedRoot([](auto& m) { m.pop_back(); }), "has no member InGameCurrency", "member missing");
    ExpectDecodeError<PlayerDataError>(
        EditedRoot([](auto& m) { Find(m, "TutorCounter") = BoolMember("TutorCounter", true); }),
        "member TutorCounter holds Boolean, expected Int32", "int as bool");
    ExpectDecodeError<PlayerDataError>(
        EditedRoot([](auto& m) { Find(m, "Hold") = IntMember("Hold", 1); }), "member Hold holds Int32, expected Boolean",
        "bool as int");
    // Binary type 2 is a plain object, so a boxed int is well-formed here and only the check of
    // the player's member can refuse it.
    ExpectDecodeError<PlayerDataError>(
        EditedRoot([](auto& m) { Find(m, "CurrentCar") = {"CurrentCar", 2, Bytes(), Bytes().U8(8).U8(8).I32(5)}; }),
        "member CurrentCar holds Int32, expected a string", "car id as a boxed int");
    ExpectDecodeError<PlayerDataError>(
        EditedRoot([](auto& m) { Find(m, "UnlockedCars").value = Bytes().Ref(7); }, Bytes().String(7, "s")),
        "member UnlockedCars holds a string, expected a hash set of strings", "set as a string");
    const std::string intList = "System.Collections.Generic.List`1[[System.Int32, " + kMscorlib4 + "]]";
    ExpectDecodeError<PlayerDataError>(
        EditedRoot([](auto& m) { Find(m, "UnlockedCarsList").value = Bytes().Ref(7); },
                   ClassRecord(4, 7, intList, ListMembers(8, 0, 0), std::nullopt).U8(17).I32(8).I32(0)),
        "expected a list of strings", "list of ints");
    ExpectDecodeError<PlayerDataError>(
        EditedRoot([](auto& m) { Find(m, "UnlockedCarsList").value = Bytes().Ref(7); },
                   ClassRecord(4, 7, Generic("List", kMscorlib4), ListMembers(8, 3, 3), std::nullopt)
                       .U8(17).I32(8).I32(2).String(9, "a").String(10, "b")),
        "holds 2 slots, fewer than its count of 3", "list size beyond its slots");
    // Id 9 is an array of objects whose only element refers to the comparer, so the slot is
    // well-formed but not a string.
    ExpectDecodeError<PlayerDataError>(
        EditedRoot([](auto& m) { Find(m, "UnlockedCars").value = Bytes().Ref(7); },
                   ClassRecord(5, 7, Generic("HashSet", kMscorlib4),
                               SetMembers(1, 8, 3, 9, Generic("GenericEqualityComparer", kMscorlib4)), 3)
                       .Raw(ClassRecord(4, 8, "Comparer", {}, std::nullopt))
                       .U8(16).I32(9).I32(1).Ref(8)),
        "member UnlockedCars.Elements[0] holds an object of class Comparer, expected a string", "set id not a string");
}

TEST(PlayerDataFile, DecodeRejectsEveryTruncationAndRandomBytes) {
    const std::vector<uint8_t> whole = Encode(Filled());
    // Starts at an empty stream and stops one byte short of the whole, which would decode.
    for (size_t n = 0; n < whole.size(); ++n) {
        EXPECT_THROW(Decode(std::span(whole.data(), n)), engine::nrbf::FormatError) << "cut at " << n;
    }

    std::mt19937 rng(20240611);
    for (int i = 0; i < 300; ++i) {
        std::vector<uint8_t> noise(rng() % 400);
        for (uint8_t& b : noise) b = static_cast<uint8_t>(rng());
        // Half of them past the header check, so the noise reaches the record parser.
        if (i % 2 == 0 && noise.size() > 17) std::copy(whole.begin(), whole.begin() + 17, noise.begin());
        EXPECT_THROW(Decode(noise), std::runtime_error) << "noise " << i;
    }
}

// ---- Saving and loading files ----

class TempDir {
public:
    TempDir() {
        // mkdtemp writes the final name over the X letters, so it needs a buffer of its own to
        // change.
        std::string tmpl = (fs::temp_directory_path() / "lr-playerdata-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~TempDir() {
        // The overload with an error code reports a failed removal instead of throwing it, which
        // from a destructor would end the program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename().string());
        // Directory order is unspecified; sorting lets tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    fs::path path_;
};

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(PlayerDataFile, SaveReplacesTheFileAndLeavesNothingElse) {
    TempDir dir;
    const fs::path file = dir.Path() / "PlayerData.dat";
    // A first save puts an older file in place, so the second has to replace it and not just
    // create one.
    ASSERT_TRUE(SaveToFile(file, PlayerData{}));
    const PlayerData filled = Filled();
    const SaveResult saved = SaveToFile(file, filled);
    ASSERT_TRUE(saved) << saved.error;

    const LoadResult loaded = LoadFromFile(file);
    EXPECT_EQ(loaded.status, LoadResult::Status::Loaded) << loaded.error;
    EXPECT_EQ(loaded.data, filled);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"PlayerData.dat"});
}

TEST(PlayerDataFile, LoadTellsAMissingFileFromADamagedOne) {
    TempDir dir;
    const fs::path file = dir.Path() / "PlayerData.dat";
    const LoadResult missing = LoadFromFile(file);
    EXPECT_EQ(missing.status, LoadResult::Status::Missing);
    EXPECT_EQ(missing.data, PlayerData{});

    std::vector<uint8_t> torn = Encode(Filled());
    torn.resize(torn.size() / 2);
    WriteBytes(file, torn);
    const LoadResult damaged = LoadFromFile(file);
    EXPECT_EQ(damaged.status, LoadResult::Status::Failed);
    EXPECT_NE(damaged.error.find("at byte offset"), std::string::npos) << damaged.error;
    EXPECT_EQ(damaged.data, PlayerData{});
    EXPECT_TRUE(fs::exists(file));  // left for the next save to replace

    // One byte over 1 MiB. The size is what gets reported, not a format error from the zero bytes.
    WriteBytes(file, std::vector<uint8_t>(1024 * 1024 + 1));
    const LoadResult huge = LoadFromFile(file);
    EXPECT_EQ(huge.status, LoadResult::Status::Failed);
    EXPECT_NE(huge.error.find("too large"), std::string::npos) << huge.error;

    // Neither a folder nor a pipe in the file's place may be read (a pipe would block).
    const fs::path pipe = dir.Path() / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const fs::path& odd : {dir.Path(), pipe}) {
        const LoadResult r = LoadFromFile(odd);
        EXPECT_EQ(r.status, LoadResult::Status::Failed) << odd;
        EXPECT_NE(r.error.find("not a regular file"), std::string::npos) << r.error;
    }
}

TEST(PlayerDataFile, FailedSavesReportWhyAndLeaveNoTemporaryFile) {
    TempDir dir;
    const SaveResult noFolder = SaveToFile(dir.Path() / "Data" / "PlayerData.dat", Filled());
    EXPECT_FALSE(noFolder);
    EXPECT_NE(noFolder.error.find((dir.Path() / "Data").string()), std::string::npos) << noFolder.error;

    // A folder in the file's place makes the final rename fail after the data was written.
    fs::create_directory(dir.Path() / "PlayerData.dat");
    fs::create_directory(dir.Path() / "PlayerData.dat" / "keep");
    const SaveResult blocked = SaveToFile(dir.Path() / "PlayerData.dat", Filled());
    EXPECT_FALSE(blocked);
    EXPECT_NE(blocked.error.find("cannot rename"), std::string::npos) << blocked.error;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"PlayerData.dat"});
}

TEST(PlayerDataFile, AKilledWriterNeverLeavesATornFile) {
    TempDir dir;
    const fs::path file = dir.Path() / "PlayerData.dat";
    // Two records of very different sizes, so a mix of the two cannot pass for either.
    const PlayerData small = Filled();
    PlayerData large = small;
    for (int i = 0; i < 300; ++i) large = WithCars(large, {"Car_Model_" + std::to_string(i)});
    // The file exists before the first kill, so each load must find a full record and not a
    // missing file.
    ASSERT_TRUE(SaveToFile(file, small));

    std::mt19937 rng(7);
    for (int kill = 0; kill < 100; ++kill) {
        // The pipe tells the parent that the child has finished its first save.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            // The child does not leave this loop, so it cannot run on into the test framework's
            // code; only the kill ends it.
            for (int n = 0;; ++n) {
                SaveToFile(file, n % 2 ? small : large);
                if (n == 0) {
                    const char one = 1;
                    (void)!::write(ready[1], &one, 1);
                }
            }
        }
        ::close(ready[1]);
        char one = 0;
        // The parent has closed its write end, so if the child died early the read would return 0
        // and fail the check instead of waiting forever.
        ASSERT_EQ(::read(ready[0], &one, 1), 1);  // the child is in its save loop
        ::close(ready[0]);
        // A wait of 0 to 1499 microseconds lets kills land at different points of a save.
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 1500));
        ::kill(child, SIGKILL);
        // Waiting for the child makes sure that no writer is left when the file is read, and the
        // status shows that the kill ended it.
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        const LoadResult loaded = LoadFromFile(file);
        ASSERT_EQ(loaded.status, LoadResult::Status::Loaded) << "after kill " << kill << ": " << loaded.error;
        ASSERT_TRUE(loaded.data == small || loaded.data == large) << "after kill " << kill;
    }
    // Kills that landed inside a save leave their temporary file behind; with a hundred kills
    // into a loop that is nearly always saving, some must have.
    EXPECT_GT(dir.Names().size(), 1u);
}

}  // namespace
