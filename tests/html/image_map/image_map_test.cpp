// Client-side image maps: reading AREA attributes and the hit test, as tables of points.
#include "html/layout/image_map.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace qv::html;

TAttributeList Area(std::initializer_list<std::pair<Symbol, std::string>> attributes) {
    TAttributeList list;
    for (const auto& [code, value] : attributes) list.Add(code, value, 0);
    return list;
}

struct Probe {
    int x, y;
    const char* url;  // null: no link there
};

void ExpectLinks(const TMapItem& map, const std::vector<Probe>& probes) {
    for (const Probe& p : probes) {
        std::optional<TUrlTarget> link;
        const bool found = map.FindArea(p.x, p.y, link);
        if (!p.url) {
            EXPECT_FALSE(found) << "(" << p.x << "," << p.y << ")";
            EXPECT_FALSE(link.has_value()) << "(" << p.x << "," << p.y << ")";
        } else {
            ASSERT_TRUE(found) << "(" << p.x << "," << p.y << ")";
            ASSERT_TRUE(link.has_value());
            EXPECT_EQ(link->Url, p.url) << "(" << p.x << "," << p.y << ")";
        }
    }
}

TEST(ImageMap, ShapesAndTheirEdges) {
    TMapItem map("shapes");
    EXPECT_EQ(map.UpperName, "SHAPES");
    map.AddArea(Area({{attrShape, "rect"}, {attrCoords, "0,0,10,10"}, {attrHref, "rect.htm"}}));
    map.AddArea(Area({{attrShape, "circle"}, {attrCoords, "20,20,5"}, {attrHref, "circle.htm"}}));
    // A triangle (50,0) (60,10) (40,10), then points beyond it; seven numbers make three points.
    map.AddArea(Area({{attrShape, "POLYGON"}, {attrCoords, "50,0, 60,10, 40,10, 99"}, {attrHref, "poly.htm"}}));
    ASSERT_EQ(map.Areas().size(), 3u);
    EXPECT_EQ(map.Areas()[2].Coords.size(), 6u);
    ExpectLinks(map, {
                         // The rectangle holds its right and bottom edge.
                         {0, 0, "rect.htm"},
                         {10, 10, "rect.htm"},
                         {10, 0, "rect.htm"},
                         {11, 5, nullptr},
                         {5, 11, nullptr},
                         {-1, 0, nullptr},
                         // Radius 5 about (20, 20): the ellipse from (15, 15) to (26, 26).
                         {25, 20, "circle.htm"},
                         {15, 20, "circle.htm"},
                         {20, 25, "circle.htm"},
                         {26, 20, nullptr},
                         {24, 24, nullptr},
                         {23, 24, "circle.htm"},
                         // Pixels whose centres lie inside the triangle.
                         {50, 1, "poly.htm"},
                         {49, 9, "poly.htm"},
                         {41, 9, "poly.htm"},
                         {58, 9, "poly.htm"},
                         {50, 10, nullptr},
                         {42, 3, nullptr},
                         {60, 10, nullptr},
                     });
}

TEST(ImageMap, ShapesByTheirFirstFourLetters) {
    struct Case {
        const char* shape;  // null: no SHAPE attribute
        const char* coords;
        bool kept;
        AreaShape kind;
    };
    const Case cases[] = {
        {"circ", "5,5,2", true, AreaShape::Circle},
        {"CIRCLE", "5,5,2", true, AreaShape::Circle},
        {"poly", "0,0,5,0,0,5", true, AreaShape::Polygon},
        {"pol", "0,0,5,0,0,5", true, AreaShape::Rectangle},  // too short a name: a rectangle
        {"rectangle", "1,2,3,4", true, AreaShape::Rectangle},
        {"default", "1,2,3,4", true, AreaShape::Rectangle},
        {nullptr, "1,2,3", false, AreaShape::Rectangle},  // a rectangle needs four numbers
        {"circle", "5,5", false, AreaShape::Circle},
        {"poly", "0,0,5,0,0", false, AreaShape::Polygon},  // five numbers: two points only
        {"rect", "", false, AreaShape::Rectangle},
    };
    for (const Case& c : cases) {
        TMapItem map("m");
        TAttributeList a;
        if (c.shape) a.Add(attrShape, c.shape, 0);
        a.Add(attrCoords, c.coords, 0);
        map.AddArea(a);
        ASSERT_EQ(map.Areas().size(), c.kept ? 1u : 0u) << (c.shape ? c.shape : "(none)") << " " << c.coords;
        if (c.kept) {
            EXPECT_EQ(map.Areas()[0].Shape, c.kind) << c.shape;
        }
    }
}

TEST(ImageMap, NohrefAreasHideWhatLiesBelow) {
    TMapItem map("m");
    map.AddArea(Area({{attrHref, "top.htm"}, {attrNohref, ""}, {attrCoords, "0,0,9,9"}}));
    map.AddArea(Area({{attrHref, "below.htm"}, {attrTarget, "main"}, {attrCoords, "0,0,19,19"}}));
    // An HREF after NOHREF sets the link again.
    map.AddArea(Area({{attrNohref, ""}, {attrHref, "late.htm"}, {attrCoords, "30,0,39,9"}}));
    ExpectLinks(map, {{5, 5, nullptr}, {15, 15, "below.htm"}, {35, 5, "late.htm"}, {25, 5, nullptr}});
    std::optional<TUrlTarget> link;
    ASSERT_TRUE(map.FindArea(15, 15, link));
    EXPECT_EQ(link->Target, "main");
}

TEST(ImageMap, CoordsReading) {
    struct Case {
        const char* value;
        std::vector<std::int32_t> numbers;
    };
    const Case cases[] = {
        {"1,2,3", {1, 2, 3}},
        {"  7 ,  8  , 9", {7, 8, 9}},  // leading blanks allowed, trailing cut
        {"1,x,3", {1, 0, 3}},          // not a number: 0
        {"1,2,,4", {1, 2}},            // an empty piece ends the list
        {"1,2,", {1, 2}},
        {"-5,+6", {-5, 6}},
        {"99999999999,1", {0, 1}},  // beyond 32 bits: 0
        {"1 2,3", {0, 3}},
        {"", {}},
        // A piece is read from its first 20 characters only.
        {"00000000000000000001234", {1}},
        {"000000000000000000012  ,3", {1, 3}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseCoords(c.value), c.numbers) << '"' << c.value << '"';

    // Every split cuts the rest of the value to 255 characters: after the first number,
    // 255 characters of "1," hold 128 more.
    std::string many;
    for (int i = 0; i < 300; ++i) many += "1,";
    EXPECT_EQ(ParseCoords(many).size(), 129u);
    EXPECT_EQ(ParseCoords("12345678901234567890123,5"), (std::vector<std::int32_t>{0, 5}));
}

TEST(ImageMap, HugeCoordinatesNeitherOverflowNorMisplace) {
    TMapItem map("m");
    // A thin wedge whose far vertices lie near the 32-bit limits.
    map.AddArea(Area({{attrShape, "poly"},
                      {attrCoords, "0,0,2147483647,2147483646,2147483646,2147483647"},
                      {attrHref, "wedge.htm"}}));
    map.AddArea(Area({{attrShape, "circle"}, {attrCoords, "0,0,2147483647"}, {attrHref, "big.htm"}}));
    map.AddArea(Area({{attrShape, "circle"}, {attrCoords, "0,0,-4"}, {attrHref, "none.htm"}}));
    ExpectLinks(map, {{1000, 1000, "wedge.htm"}, {1000, 999, "big.htm"}, {-2000000000, 0, "big.htm"}});
    EXPECT_FALSE(map.Areas()[2].Contains(0, 0));
}

}  // namespace
