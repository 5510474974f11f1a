// The level builder: the anatomy the level's classes rely on, the camera's placement, and level
// files that cannot be played (a clear error, then the menu).
#include "tests/play/PlayFixtures.h"

#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Templates.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavPiece.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "play/AgentLinkMover.h"
#include "play/CameraDepth.h"
#include "play/CharacterMovement.h"
#include "play/CubeMotion.h"
#include "play/EndCollider.h"
#include "play/LevelBuilder.h"
#include "play/MainCameraInGame.h"
#include "play/Player.h"
#include "play/PlayerInput.h"
#include "play/Ship.h"
#include "play/ShipControl.h"
#include "play/StarCollect.h"
#include "play/StarsOnShip.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <fstream>

using playfixtures::LevelTest;
// The level fixture under the name of what these tests cover.
using LevelBuilderTest = LevelTest;

// Builds levels from JSON texts and checks the scene that results: the tags, layers, names and
// child order that lookups depend on, the effect of a blocked tile, the camera's position, and
// loading by scene name. Tests on the plain level fixture open a text directly, then inspect the
// scene through replay.FaceAt and searches by tag or name. LevelFileErrors takes the longer way:
// it writes a file into its own content directory, loads the id as a scene name and runs one tick
// before checking. The camera test needs no level.
TEST_F(LevelBuilderTest, BuiltLevelHasTheAnatomyThePlayClassesLookFor)
{
    Open(playfixtures::straightRoad);
    // Tiles: faces under cubelets under the cube root, walk parts and targets on their layer.
    std::vector<GameObject*> faces = GameObject::FindGameObjectsWithTag("Face");
    // Six sides of nine tiles each.
    EXPECT_EQ(faces.size(), 54u);
    for (GameObject* face : faces) {
        SCOPED_TRACE(face->name);
        EXPECT_EQ(face->layer, LevelBuilder::tileLayer);
        EXPECT_TRUE(face->transform().parent()->CompareTag("Cube"));
        // The walk part is reached by index, so it has to stay the face's first child, just as the
        // target has to stay the walk part's first child.
        Transform* walk = face->transform().GetChild(0);
        EXPECT_TRUE(walk->CompareTag("Tile"));
        EXPECT_EQ(walk->gameObject().layer, LevelBuilder::walkLayer);
    }
    GameObject* road = replay.FaceAt({CubeFace::Front, 1, 1});
    Transform* target = road->transform().GetChild(0)->GetChild(0);
    EXPECT_TRUE(target->CompareTag("tileDestination"));
    EXPECT_EQ(target->gameObject().layer, LevelBuilder::walkLayer);
    EXPECT_TRUE(target->gameObject().GetComponent<Collider>()->isTrigger);
    EXPECT_NE(road->transform().Find("MeshS"), nullptr);
    EXPECT_NE(road->transform().Find("MeshS")->gameObject().GetComponent<NavPiece>(), nullptr);
    // A 3 x 3 x 3 cube without its hidden centre: 27 - 1 = 26.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Cube").size(), 26u);
    GameObject* cube = GameObject::FindWithTag("BaseCube");
    ASSERT_NE(cube, nullptr);
    EXPECT_NE(cube->GetComponent<CubeMotion>(), nullptr);
    EXPECT_EQ(cube->transform().parent()->gameObject().name, "Pivot");

    // The astronaut: named, tagged, layered, with model first and marker second, on its tile.
    GameObject* astronaut = GameObject::Find("BasePlayer");
    ASSERT_NE(astronaut, nullptr);
    EXPECT_TRUE(astronaut->CompareTag("Player"));
    EXPECT_EQ(astronaut->layer, LevelBuilder::characterLayer);
    EXPECT_NE(astronaut->GetComponent<Player>(), nullptr);
    EXPECT_NE(astronaut->GetComponent<CharacterMovement>(), nullptr);
    EXPECT_NE(astronaut->GetComponent<AgentLinkMover>(), nullptr);
    EXPECT_NE(astronaut->GetComponent<NavAgent>(), nullptr);
    EXPECT_NE(astronaut->GetComponent<Rigidbody>(), nullptr);
    EXPECT_NE(astronaut->transform().GetChild(0)->gameObject().GetComponent<Animator>(), nullptr);
    EXPECT_FALSE(astronaut->transform().GetChild(1)->gameObject().activeSelf());
    // Two steps up, because one node sits between the astronaut and its face; the flag and the
    // ship below hang directly from theirs.
    EXPECT_EQ(astronaut->transform().parent()->parent(), &replay.FaceAt({CubeFace::Front, 1, 0})->transform());

    // Stars, the ship and its flag.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("StarCollider").size(), 3u);
    // Asserted rather than expected, since the next line dereferences what the same tag finds.
    ASSERT_EQ(GameObject::FindGameObjectsWithTag("StarColliderHigh").size(), 1u);
    EXPECT_NE(GameObject::FindWithTag("StarColliderHigh")->GetComponent<StarCollect>(), nullptr);
    GameObject* flag = GameObject::Find("BaseRocketEnd");
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->transform().parent(), &replay.FaceAt({CubeFace::Right, 0, 2})->transform());
    Ship* ship = FindObjectOfType<Ship>();
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->transform().parent(), &replay.FaceAt({CubeFace::Right, 1, 2})->transform());
    EXPECT_NE(ship->GetComponent<StarsOnShip>(), nullptr);
    EXPECT_NE(ship->ship.Get(), nullptr);
    EXPECT_NE(ship->gameObject().GetComponentInChildren<EndCollider>(), nullptr);
    Transform* endAnimation = ship->transform().Find("EndAnimation");
    ASSERT_NE(endAnimation, nullptr);
    EXPECT_TRUE(endAnimation->CompareTag("EndAnimation"));
    // The seat the jump ends in: first child of the model, the placement's first child.
    EXPECT_EQ(ship->transform().GetChild(0)->GetChild(0)->GetChild(0)->gameObject().name, "Seat");

    // The controller, the input and the camera.
    GameObject* controller = GameObject::FindWithTag("GameController");
    ASSERT_NE(controller, nullptr);
    EXPECT_NE(controller->GetComponent<GameController>(), nullptr);
    EXPECT_NE(controller->GetComponent<PlayerInput>(), nullptr);
    Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    EXPECT_NE(camera->GetComponent<MainCameraInGame>(), nullptr);
    EXPECT_NE(camera->GetComponent<CameraDepth>(), nullptr);
    for (const char* name : {"Feedback", "Seeker", "SeekerTwist"})
        EXPECT_TRUE(Templates::Has(name)) << name;
    // A frame runs first, so the depth mode is read from a camera that has been through an update.
    // Only the one bit is tested; others may be set beside it.
    replay.Frame();
    EXPECT_NE(camera->depthTextureMode & DepthTextureDepth, 0);
}

// Edits the straight road's text so that its middle tile is blocked, then checks the tile both as
// an object and as part of the walking graph. The searched strings must match the fixture's text
// to the character: if one is not found, replace or erase throws std::out_of_range and the test
// fails.
TEST_F(LevelBuilderTest, BlockedTilesShowARoadBlockAndLeaveTheGraph)
{
    std::string text = playfixtures::straightRoad;
    const std::string plain = R"({"tile": "front,1,1", "shape": "S", "turn": 1})";
    text.replace(text.find(plain), plain.size(), R"({"tile": "front,1,1", "shape": "S", "turn": 1, "blocked": true})");
    // The star there has to go for the level to stay valid.
    const std::string star = R"({"tile": "front,1,1"}, )";
    text.erase(text.find(star), star.size());
    OpenAndPlay(text.c_str());
    GameObject* tile = replay.FaceAt({CubeFace::Front, 1, 1});
    Transform* block = tile->transform().Find("RoadBlockade");
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->CompareTag("RoadBlockade"));
    // The road mesh is still there; only its piece of the graph is out of use.
    EXPECT_FALSE(tile->transform().Find("MeshS")->gameObject().GetComponent<NavPiece>()->IsLive());
    // The astronaut starts on front,1,0, so the way along the row to front,1,2 leads through the
    // blocked tile.
    EXPECT_FALSE(replay.Walk({CubeFace::Front, 1, 2}).ok());
}

// The planet is the level id's hundreds: 105 looks up planet 1, 205 planet 2 and 305 planet 3,
// which has no entry. A zero vector counts as "not set", in the table as well as in the override.
TEST(MainCameraPlacement, OverrideThenPlanetEntryThenThePlacedPosition)
{
    MainCameraInGame camera;
    const Vector3 placed(1, 2, 3);
    camera.cameraPosByPlanetId = {{1, {4, 5, 6}}, {2, {0, 0, 0}}, {1, {7, 7, 7}}};
    EXPECT_EQ(camera.ChoosePosition(105, placed), Vector3(4, 5, 6));  // the first entry of the planet
    EXPECT_EQ(camera.ChoosePosition(205, placed), placed);            // a zero entry keeps the scene's
    EXPECT_EQ(camera.ChoosePosition(305, placed), placed);            // no entry
    // Level 105 has an entry of its own, so this shows that the override wins over the table.
    camera.manualOverWrite = Vector3(0, 9, 0);
    EXPECT_EQ(camera.ChoosePosition(105, placed), Vector3(0, 9, 0));
}

// Loads levels from files in a temporary content directory and records in `opened` the scenes the
// loader is asked for, instead of opening them.
class LevelFileErrors : public LevelTest {
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        // An ofstream does not create directories; without this one Write would fail without a
        // sound.
        std::filesystem::create_directories(dir.path() + "/levels");
        LevelBuilder::SetContentDir(dir.path());
        LevelBuilder::Register();
        Loader::openLoadingScene = [this] { opened.push_back(*Loader::sceneToLoad); };
    }
    void TearDown() override
    {
        // Undone before the base fixture's tear-down, so that later tests do not look for content
        // in this test's directory.
        LevelBuilder::SetContentDir("");
        LevelTest::TearDown();
    }
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before a scene load reads it. Writing the same id again replaces the text.
    void Write(int id, const std::string& text) { std::ofstream(dir.path() + "/levels/" + std::to_string(id) + ".json") << text; }
    support::TempDir dir;
    std::vector<std::string> opened;
};

TEST_F(LevelFileErrors, MalformedFilesShowTheirFaultAndReturnToTheMenu)
{
    struct Case {
        const char* name;
        std::string text;
        const char* fault;
    };
    std::string unknownShape = playfixtures::straightRoad;
    // 12 is the length of the text "shape": "X" with its quotes and space; the replacement is as
    // long.
    unknownShape.replace(unknownShape.find("\"shape\": \"X\""), 12, "\"shape\": \"Q\"");
    std::string twoAstronauts = playfixtures::straightRoad;
    // Gives the object the key "astronaut" a second time, which is still well-formed JSON, so the
    // error has to come from a check for repeated keys.
    twoAstronauts.insert(twoAstronauts.find("\"ship\""), "\"astronaut\": \"front,1,1\", ");
    // Each fault is a fragment the message must contain, not the whole message: the file's name
    // when the text does not parse, otherwise the place in the level.
    const Case cases[] = {
        {"not JSON", "{\"format\": 1, \"id\": 101,", "101.json"},
        {"an unknown shape", unknownShape, "tiles[6].shape"},
        {"two astronauts", twoAstronauts, "astronaut"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the recorded errors, so that the count of exactly one below holds for each case
        // by itself.
        PanelsStandIn::Install();
        opened.clear();
        Write(101, c.text);
        LogCapture log;
        SceneManager::LoadScene("101");
        Engine::Tick(1.0f / 60.0f);
        ASSERT_EQ(PanelsStandIn::ErrorPanel::shownErrors.size(), 1u);
        EXPECT_NE(PanelsStandIn::ErrorPanel::shownErrors[0].find(c.fault), std::string::npos)
            << PanelsStandIn::ErrorPanel::shownErrors[0];
        EXPECT_TRUE(log.Contains(LogLevel::Error, "The level cannot be played"));
        // Comparing the whole list also rules out a second request for the menu.
        EXPECT_EQ(opened, (std::vector<std::string>{"Menu"}));
        EXPECT_EQ(FindObjectOfType<GameController>(), nullptr);
    }
}

// The file is written after SetUp has called Register, so a level must be found at the time it is
// loaded. An id without a file leaves the current level active and puts the id in the log.
TEST_F(LevelFileErrors, ValidFilesLoadByTheirIdAndMissingOnesAreNoScene)
{
    Write(101, playfixtures::straightRoad);
    SceneManager::LoadScene("101");
    Engine::Tick(1.0f / 60.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "101");
    EXPECT_NE(FindObjectOfType<GameController>(), nullptr);
    // Capturing starts after the good load, so the "117" found below belongs to the failed one.
    LogCapture log;
    SceneManager::LoadScene("117");
    Engine::Tick(1.0f / 60.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "101");
    EXPECT_TRUE(log.Contains("117"));
}
