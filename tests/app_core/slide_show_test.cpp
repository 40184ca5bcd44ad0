/*
 * Drives SlideShow through scripted ticks, button presses, stops and vanishing files, and checks
 * the loaded slide, the counter and the running flag after each step. A scenario is a list of
 * Steps that RunScenario plays in order on one show, so a step's outcome depends on those before
 * it. The show asks a predicate passed by the caller whether a file exists, which lets the tests
 * use names with no real files behind them. Separate tests cover replacing the list under a
 * running show and parsing the interval text.
 */
#include "app/core/slide_show.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using qv::app::ParseSlideSeconds;
using qv::app::SlideShow;

// One action on the show and what must follow: the slide loaded (counted from 1, 0 for
// none), the counter afterwards and whether the show still runs.
struct Action {
    char op;       // T tick, L left, R right, S stop/start, V file vanishes, A file comes back
    // RunScenario subtracts 1 to index the names, so V and A need a value from 1 to the scenario's
    // file count.
    int file = 0;  // for V and A: which file, from 1
};
struct Expect {
    int loaded;
    // The number of the slide last loaded, from 1, and 0 before the first. A step that loads
    // nothing leaves it as it was.
    std::size_t counter;
    bool running;
};
struct Step {
    Action action;
    Expect expect;
};
struct Scenario {
    const char* name;
    int files;
    std::vector<Step> steps;
};

std::vector<std::string> Names(int n) {
    std::vector<std::string> names;
    for (int i = 1; i <= n; ++i) names.push_back("slide" + std::to_string(i) + ".htm");
    return names;
}

constexpr Action T{'T'}, L{'L'}, R{'R'}, S{'S'};
Action V(int f) { return {'V', f}; }
Action A(int f) { return {'A', f}; }

void RunScenario(const Scenario& sc) {
    SCOPED_TRACE(sc.name);
    SlideShow show;
    std::vector<std::string> names = Names(sc.files);
    std::set<std::string> gone;
    show.Replace(names);
    show.Start();
    // Holds gone by reference, so a V or A step changes what later ticks and button presses find
    // without touching the show itself.
    auto exists = [&](const std::string& p) { return !gone.count(p); };
    int n = 0;
    for (const Step& st : sc.steps) {
        SCOPED_TRACE("step " + std::to_string(++n) + " '" + st.action.op + "'");
        // Starts empty for each step. S, V and A assign nothing to it, so their rows in the table
        // must expect 0 as the loaded slide.
        std::optional<SlideShow::Step> got;
        switch (st.action.op) {
            case 'T': got = show.Tick(exists); break;
            case 'L': got = show.Left(exists); break;
            case 'R': got = show.Right(exists); break;
            case 'S': show.ToggleRunning(); break;
            case 'V': gone.insert(names[st.action.file - 1]); break;
            case 'A': gone.erase(names[st.action.file - 1]); break;
        }
        int loaded = got ? static_cast<int>(got->index) + 1 : 0;
        EXPECT_EQ(loaded, st.expect.loaded);
        if (got) {
            EXPECT_EQ(got->path, names[got->index]);
        }
        EXPECT_EQ(show.Counter(), st.expect.counter);
        EXPECT_EQ(show.Running(), st.expect.running);
    }
}

TEST(SlideShow, StepsByTimerAndButtons) {
    // With three files the first tick moves the counter from 0 to 1; Left then wraps to 3 and
    // stops the show, and Right wraps back to 1. With file 2 of four gone, a tick at 1 loads 3,
    // and Left from 3 loads 1 until file 2 is back. When all three files are gone, a tick loads
    // nothing, keeps the counter at 1 and stops the show. With a single listed file a tick loads
    // nothing either, but the show runs on.
    const Scenario scenarios[] = {
        {"the timer shows 1, 2, 3 and wraps to 1",
         3,
         {{T, {1, 1, true}}, {T, {2, 2, true}}, {T, {3, 3, true}}, {T, {1, 1, true}}, {T, {2, 2, true}}}},
        {"Right after the timer showed slide 1 shows slide 2, and stops the show",
         3,
         {{T, {1, 1, true}}, {R, {2, 2, false}}, {T, {0, 2, false}}}},
        {"Left after the timer showed slide 2 shows slide 1",
         3,
         {{T, {1, 1, true}}, {T, {2, 2, true}}, {L, {1, 1, false}}}},
        {"Left at the first slide wraps to the last, Right at the last to the first",
         3,
         {{T, {1, 1, true}}, {L, {3, 3, false}}, {R, {1, 1, false}}, {L, {3, 3, false}}, {L, {2, 2, false}}}},
        {"before any slide Left gives the last and Right the first", 4, {{L, {4, 4, false}}}},
        {"before any slide Right gives the first", 4, {{R, {1, 1, false}}}},
        {"a restarted show goes on after the slide on screen",
         3,
         {{T, {1, 1, true}},
          {R, {2, 2, false}},
          {S, {0, 2, true}},
          {T, {3, 3, true}},
          {S, {0, 3, false}},
          {S, {0, 3, true}},
          {T, {1, 1, true}}}},
        {"a vanished file is passed over by the timer and by both buttons",
         4,
         {{V(2), {0, 0, true}},
          {T, {1, 1, true}},
          {T, {3, 3, true}},
          {L, {1, 1, false}},
          {R, {3, 3, false}},
          {A(2), {0, 3, false}},
          {L, {2, 2, false}}}},
        {"a show whose files have all vanished stops after one round",
         3,
         {{T, {1, 1, true}},
          {V(1), {0, 1, true}},
          {V(2), {0, 1, true}},
          {V(3), {0, 1, true}},
          {T, {0, 1, false}},
          {T, {0, 1, false}}}},
        {"with only the shown file left, the timer shows it again",
         3,
         {{T, {1, 1, true}}, {V(2), {0, 1, true}}, {V(3), {0, 1, true}}, {T, {1, 1, true}}}},
        {"one file: a tick does nothing, the buttons show it",
         1,
         {{T, {0, 0, true}}, {R, {1, 1, false}}, {L, {1, 1, false}}}},
        {"an empty list: nothing moves and nothing starts",
         0,
         {{T, {0, 0, false}}, {L, {0, 0, false}}, {R, {0, 0, false}}, {S, {0, 0, false}}}},
    };
    for (const Scenario& sc : scenarios) RunScenario(sc);
}

// A drop arriving while a step's load lets messages run replaces the list under the show:
// the index left over from the longer list must not be used on the shorter one.
TEST(SlideShow, ReplacedListStartsOverAndNeverIndexesPastItsEnd) {
    SlideShow show;
    auto all = [](const std::string&) { return true; };
    show.Replace(Names(5));
    show.Start();
    // Takes the counter to 5, which lies beyond the end of the two-entry list that follows.
    for (int i = 0; i < 5; ++i) show.Tick(all);
    ASSERT_EQ(show.Counter(), 5u);
    show.Replace({"a.htm", "b.htm"});
    // Replace resets the position but leaves a running show running, so the next tick begins with
    // the first new file.
    EXPECT_EQ(show.Counter(), 0u);
    EXPECT_TRUE(show.Running());
    auto step = show.Tick(all);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->path, "a.htm");
    EXPECT_EQ(show.Counter(), 1u);
    // From slide 1 of 2, Left wraps to the last entry of the new list.
    step = show.Left(all);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->path, "b.htm");

    // An empty list also stops the show, and leaves the buttons no slide to give.
    show.Replace({});
    EXPECT_FALSE(show.Running());
    EXPECT_EQ(show.Counter(), 0u);
    EXPECT_FALSE(show.Right(all));
}

TEST(SlideShow, IntervalTextAcceptsOneToThreeThousandSixHundredSeconds) {
    // Commas count only as thousands separators, so 1,000 is read as 1000 while 1,00 and 100, are
    // refused. Outer spaces and leading zeros are accepted; signs, fractions and inner spaces are
    // not. Both limits are inclusive.
    const struct {
        const char* text;
        std::optional<unsigned> seconds;
    } cases[] = {
        {"1", 1u},
        {"3600", 3600u},
        {" 15 ", 15u},
        {"007", 7u},
        {"1,000", 1000u},
        {"3,600", 3600u},
        {"0", std::nullopt},
        {"3601", std::nullopt},
        {"3,601", std::nullopt},
        {"4294967297", std::nullopt},  // would wrap to 1 in 32 bits
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-5", std::nullopt},
        {"+5", std::nullopt},
        {"1.5", std::nullopt},
        {"2s", std::nullopt},
        {"1,00", std::nullopt},
        {"10,00,0", std::nullopt},
        {",100", std::nullopt},
        {"100,", std::nullopt},
        {"1 0", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(ParseSlideSeconds(c.text), c.seconds);
    }
}

}  // namespace
