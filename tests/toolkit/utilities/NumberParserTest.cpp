/*
 * Checks the conversions between delimited text and numbers or vectors, then a few small helpers.
 * The parsing tests pin down the limits of the types and which exception a bad field raises. The
 * thread test waits on promises instead of sleeping, so its result does not depend on timing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <thread>

#include "toolkit/MyUtilities.h"

using MyClasses::MyUtilities;
using testing::ElementsAre;

namespace {

// Most values sit at the ends of their type's range, so a parser that went through a narrower type
// or had a bound off by one would fail here.
TEST(NumberParsers, ParseEveryFieldWithSignAndSurroundingBlanks) {
    EXPECT_THAT(MyUtilities::ConvertStringToArrayInt("1,-2, +3 ", ','), ElementsAre(1, -2, 3));
    EXPECT_THAT(MyUtilities::ConvertStringToArrayByte("0;255", ';'), ElementsAre(0, 255));
    EXPECT_THAT(MyUtilities::ConvertStringToArraySByte("-128,127", ','), ElementsAre(-128, 127));
    EXPECT_THAT(MyUtilities::ConvertStringToArrayShort("-32768,32767", ','), ElementsAre(-32768, 32767));
    EXPECT_THAT(MyUtilities::ConvertStringToArrayUShort("65535", ','), ElementsAre(65535));
    EXPECT_THAT(MyUtilities::ConvertStringToArrayUInt("16760562,4294967295", ','),
                ElementsAre(16760562u, 4294967295u));
    EXPECT_THAT(MyUtilities::ConvertStringToArrayFloat("1.5,-2e3, .25", ','),
                ElementsAre(1.5f, -2000.0f, 0.25f));
    EXPECT_THAT(MyUtilities::ConvertStringToArrayDouble("+1e-3", ','), ElementsAre(0.001));
}

struct BadField {
    const char* text;
    // Wrapping the parsers in one function type lets int, byte and float cases share a table,
    // although their results differ in type.
    std::function<void(const char*)> parse;
    // Chooses the expected exception: out_of_range for a well-formed number that does not fit,
    // invalid_argument for text that is not a number. Neither type derives from the other, so a
    // mix-up fails the test.
    bool overflow;
};

// A field must be a number from end to end: "1.5" is malformed as an int and "2a" as a float,
// rather than being read up to the bad character. "-1" is well formed, so as a byte it counts as
// out of range.
TEST(NumberParsers, EmptyMalformedAndOutOfRangeFieldsThrow) {
    auto ints = [](const char* t) { MyUtilities::ConvertStringToArrayInt(t, ','); };
    auto bytes = [](const char* t) { MyUtilities::ConvertStringToArrayByte(t, ','); };
    auto floats = [](const char* t) { MyUtilities::ConvertStringToArrayFloat(t, ','); };
    const BadField cases[] = {
        {"1,,2", ints, false},       {"", ints, false},    {"1.5", ints, false},
        {"0x10", ints, false},       {"+-1", ints, false}, {"2147483648", ints, true},
        {"-2147483649", ints, true}, {"256", bytes, true}, {"-1", bytes, true},
        {"1,2a", floats, false},     {"", floats, false},  {"+-1", floats, false},
        {"1e999", floats, true},
    };
    for (const auto& c : cases) {
        if (c.overflow)
            EXPECT_THROW(c.parse(c.text), std::out_of_range) << c.text;
        else
            EXPECT_THROW(c.parse(c.text), std::invalid_argument) << c.text;
    }
}

TEST(NumberParsers, VectorsTakeTheirFirstFieldsAndNeedEnough) {
    // The third field, 9, is ignored. Too few fields is an error instead, reported as
    // out_of_range.
    auto v2 = MyUtilities::ConvertStringToVector2("1,2,9", ',');
    EXPECT_EQ(v2, (engine::Vector2{1, 2}));
    auto v3 = MyUtilities::ConvertStringToVector3("1;2;3", ';');
    EXPECT_EQ(v3, (engine::Vector3{1, 2, 3}));
    EXPECT_THROW(MyUtilities::ConvertStringToVector3("1,2", ','), std::out_of_range);
    // The text is split at '|' into vectors first, then at ',' into components.
    auto list = MyUtilities::ConvertStringToArrayVector2("1,2|3,4", '|', ',');
    EXPECT_THAT(list, ElementsAre(engine::Vector2{1, 2}, engine::Vector2{3, 4}));
}

TEST(Joining, MergeCharacterGoesOnlyBetweenValues) {
    EXPECT_EQ(MyUtilities::ConvertArrayIntToString({}, ','), "");
    EXPECT_EQ(MyUtilities::ConvertArrayIntToString({1, -2, 30}, ';'), "1;-2;30");
    // Floats come out in short form: 0.1f gives "0.1" without the digits of its rounding error,
    // and 2 gives "2" without a decimal point.
    EXPECT_EQ(MyUtilities::ConvertArrayFloatToString({1.5f, 0.1f, 2}, ','), "1.5,0.1,2");
    EXPECT_THAT(MyUtilities::ConvertListObjectToArrayString(std::vector<int>{4, 5}), ElementsAre("4", "5"));
}

TEST(Misc, SwapAndStreamAndThread) {
    int a = 1, b = 2;
    MyUtilities::Swap(a, b);
    EXPECT_EQ(a * 10 + b, 21);

    auto stream = MyUtilities::ConvertStringToStream("é,x");
    // This iterator reads raw characters and skips no white space, so the comparison covers every
    // byte, including the two bytes of "é" in UTF-8.
    std::string back((std::istreambuf_iterator<char>(stream)), {});
    EXPECT_EQ(back, "é,x");

    std::promise<std::thread::id> jobThread, doneThread;
    MyUtilities::StartThread([&] { jobThread.set_value(std::this_thread::get_id()); },
                             [&] { doneThread.set_value(std::this_thread::get_id()); });
    // get() blocks until the job has run, so the thread ID is there to compare. The completion
    // must then report the same ID, which shows that it runs on the worker and not on the caller.
    auto job = jobThread.get_future().get();
    EXPECT_NE(job, std::this_thread::get_id());
    EXPECT_EQ(doneThread.get_future().get(), job);

    // The completion's captures die with the thread: once they are gone the thread has finished.
    struct Sentinel {
        std::promise<void>* finished;
        // A promise can be fulfilled once only. Sharing a single Sentinel through shared_ptr means
        // one destructor call, however often the lambda is copied.
        ~Sentinel() { finished->set_value(); }
    };
    std::promise<void> finished;
    // Atomic because the worker would write it while the test reads it; shared so that the lambda
    // holds its own reference.
    auto completed = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<Sentinel> sentinel(new Sentinel{&finished});
    MyUtilities::StartThread([] { throw std::runtime_error("job fails"); },
                             [completed, sentinel] { *completed = true; });
    // Drops the test's own reference. Without this the Sentinel would stay alive and the wait
    // below would never end.
    sentinel.reset();
    finished.get_future().wait();
    EXPECT_FALSE(*completed) << "a job that throws skips its completion";
}

}  // namespace
