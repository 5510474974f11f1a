// The road table shared by the game and the solver: openings per shape and turn, names.
#include "platform/nav/RoadShape.h"

#include <gtest/gtest.h>

namespace {
using namespace RoadDir;

// Checks the road table by itself, without engine or scene, since the graph tests take their
// expected joins from it. Each row names a shape, a turn and the set of direction bits that must
// be open. The remaining tests tie those bits to the local axes and take names and letters to a
// shape and back.
struct OpeningCase {
    RoadShape shape;
    int turn;
    int open;
};

// A turn moves each opening one step clockwise: C goes from north and east to east and south. Turn
// 4 equals turn 0, and turn -1 equals turn 3.
const OpeningCase openingCases[] = {
    {RoadShape::S, 0, North | South},
    {RoadShape::S, 1, East | West},
    {RoadShape::S, 2, North | South},
    {RoadShape::C, 0, North | East},
    {RoadShape::C, 1, East | South},
    {RoadShape::C, 2, South | West},
    {RoadShape::C, 3, West | North},
    {RoadShape::T, 0, East | South | West},
    {RoadShape::T, 1, South | West | North},
    {RoadShape::T, 3, North | East | South},
    {RoadShape::X, 0, All},
    {RoadShape::X, 3, All},
    {RoadShape::D, 0, North},
    {RoadShape::D, 1, East},
    {RoadShape::D, 3, West},
    {RoadShape::C, 4, North | East},
    {RoadShape::C, -1, West | North},  // turns wrap both ways
};

TEST(RoadShape, OpeningsFollowTheTableAndTurnClockwiseFromNorthToEast)
{
    for (const OpeningCase& c : openingCases) {
        SCOPED_TRACE(std::string(1, RoadShapeLetter(c.shape)) + " turn " + std::to_string(c.turn));
        EXPECT_EQ(RoadOpenings(c.shape, c.turn), c.open);
    }
}

TEST(RoadShape, DirectionBitsAreTheLocalAxesAndAQuarterTurnIsPlusNinetyAboutUp)
{
    EXPECT_EQ(RoadDirVector(North), Vec3::forward);
    EXPECT_EQ(RoadDirVector(East), Vec3::right);
    EXPECT_EQ(RoadDirVector(South), Vec3::back);
    EXPECT_EQ(RoadDirVector(West), Vec3::left);
    // The engine's +90° about y carries north onto east, as one turn does.
    const Vector3 turned = Rotation::AngleAxis(90, Vec3::up) * RoadDirVector(North);
    EXPECT_NEAR(glm::length(turned - RoadDirVector(East)), 0, 1e-5f);
}

TEST(RoadShape, NamesAndLettersRoundTrip)
{
    for (RoadShape s : {RoadShape::S, RoadShape::C, RoadShape::T, RoadShape::X, RoadShape::D}) {
        EXPECT_EQ(RoadShapeFromPieceName(RoadPieceName(s)), s);
        EXPECT_EQ(RoadShapeFromLetter(RoadShapeLetter(s)), s);
    }
    // Single letters are accepted in lower case too, but piece names are not: "Meshs" is refused
    // below.
    EXPECT_EQ(RoadShapeFromLetter('x'), RoadShape::X);
    for (const char* bad : {"Mesh", "MeshQ", "Meshs", "MeshSS", "meshS", "Tile", ""})
        EXPECT_FALSE(RoadShapeFromPieceName(bad).has_value()) << bad;
    EXPECT_FALSE(RoadShapeFromLetter('?').has_value());
}
}  // namespace
