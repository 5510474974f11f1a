// Materials and renderers: property defaults, the see-through switch, and shared versus
// per-renderer instances.
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace {
using MaterialTest = support::EngineTest;

// Looks at reads on an untouched material; nothing is set until the last step, so the earlier
// values come from fallbacks.
TEST_F(MaterialTest, UnsetPropertiesReadAsTheShaderDefaults)
{
    Material m;
    EXPECT_EQ(m.GetColor("_Color"), Color(1, 1, 1, 1));
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color(0, 0, 0, 1));
    EXPECT_EQ(m.GetFloat("_Fade"), 0.0f);
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), Vector2(0.0f));
    EXPECT_EQ(m.GetTextureScale("_MainTex"), Vector2(1.0f));
    EXPECT_TRUE(m.HasProperty("_EmissionColor"));
    // GetFloat has just returned 0 for _Fade, so reading does not add the property, and a
    // plausible value does not mean that it exists.
    EXPECT_FALSE(m.HasProperty("_Fade"));
    EXPECT_FALSE(m.HasProperty("_Nonsense"));
    m.SetTextureOffset("_MainTex", Vector2(0.25f, -0.5f));
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), Vector2(0.25f, -0.5f));
}

TEST_F(MaterialTest, SeeThroughIsOnWhileFadeIsAboveZero)
{
    Material m;
    EXPECT_FALSE(m.XrayActive());
    m.SetFloat("_Fade", 1.0f);
    EXPECT_TRUE(m.SupportsXray());
    EXPECT_TRUE(m.XrayActive());
    m.SetFloat("_Fade", 0.0f);
    // Writing 0 ends the effect but not the support for it, so the two queries cannot stand in for
    // each other.
    EXPECT_TRUE(m.SupportsXray());
    EXPECT_FALSE(m.XrayActive());
}

TEST_F(MaterialTest, RendererMaterialIsAnInstanceMadeOnceAndSharedOnesStayUntouched)
{
    auto shared = std::make_shared<Material>("Suit");
    shared->SetColor("_Color", Color(0.5f, 0.5f, 0.5f, 1));
    MeshRenderer& a = GameObject::Create("A").AddComponent<MeshRenderer>(shared);
    MeshRenderer& b = GameObject::Create("B").AddComponent<MeshRenderer>(shared);
    MaterialPtr mine = a.material();
    // The pointers are compared, not the contents: a copy that equals the original would still
    // have to be a different object.
    EXPECT_NE(mine, shared);
    EXPECT_EQ(a.material(), mine);
    // Turning the instance red must not reach the grey original, which B still draws with.
    mine->SetColor("_Color", Color(1, 0, 0, 1));
    EXPECT_EQ(shared->GetColor("_Color"), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(b.sharedMaterial(), shared);
    // Setting a shared material again drops the instance.
    a.SetSharedMaterial(shared);
    EXPECT_EQ(a.sharedMaterial(), shared);
    // The next call must copy again. Handing out the shared material here would let later edits
    // leak into B.
    EXPECT_NE(a.material(), shared);
    // A renderer without a material gets a plain one on first use.
    MeshRenderer& c = GameObject::Create("C").AddComponent<MeshRenderer>();
    EXPECT_NE(c.material(), nullptr);
}
}  // namespace
