// The skin managers: which meshes get skins, the copies' image names, the
// player's skin at begin, switching (indices out of range included), the
// "traverse" walk over every skin and the fatal cases.
#include "fx/look/eSkinManager.h"

#include <gtest/gtest.h>

#include "app/eMPGame.h"
#include "engine/render/eBitmap.h"
#include "engine/render/tests/roomKit.h"
#include "engine/scene/eScene.h"
#include "foundation/tests/deathTest.h"
#include "script/runtime/Actor.h"

namespace {

eRef<eMaterial> textured(const char* image) {
  eRef<eBitmap> b = new eBitmap;
  b->name = image;
  return new eMaterial(new eTexture(b));
}

const eString& imageOf(eMaterial* m) { return m->getMap(0)->getTexImage()->name; }

struct Skins : testing::Test {
  void SetUp() override { scene->setAsCurrent(); }
  Actor* actor(const char* name) {
    Actor* a = new Actor;
    a->setName(name);
    scene->attachChild(a, -1);
    return a;
  }
  eTriMesh* mesh(const char* name, eGroup* parent, eMaterial* m) {
    return roomKit::mesh(name, parent, m, {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, {255, 255, 255, 255});
  }
  eRef<eScene> scene = new eScene;
};

TEST_F(Skins, MeshesSharingAMaterialShareItsCopies) {
  Actor* a = actor("crate");
  eRef<eMaterial> body = textured("chars/Skin1/body.tga");
  eTriMesh* left = mesh("left", a, body);
  eTriMesh* right = mesh("right", a, body);
  mesh("plain", a, textured("chars/common/eyes.tga"));
  eRef<eSkinManager> skins = new eSkinManager;
  skins->begin(a, nullptr);
  ASSERT_EQ(skins->entries.length(), 2) << "the plain mesh has nothing to replace";
  EXPECT_EQ(skins->entries[0].mesh, left);
  EXPECT_EQ(skins->entries[1].mesh, right);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(skins->entries[0].materials[k], skins->entries[1].materials[k]) << k;
  EXPECT_EQ(skins->entries[0].materials[0], body);
  EXPECT_EQ(imageOf(skins->entries[0].materials[1]), "chars\\skin2\\body.tga");
  EXPECT_EQ(imageOf(skins->entries[0].materials[3]), "chars\\skin4\\body.tga");
  EXPECT_EQ(skins->entries[0].materials[2]->getMap(0)->getTexImage()->width, 0) << "loaded with the textures";
  EXPECT_EQ(imageOf(body), "chars/Skin1/body.tga") << "the own material stays";
  EXPECT_EQ(left->getMaterial(), body.get()) << "no player's name: skin 0";
}

TEST_F(Skins, APlayersActorWearsItsPlayersSkinAndSwitchesFallBackToZero) {
  Actor* a = actor("$hero-3");
  eRef<eMaterial> body = textured("chars\\skin1\\body.tga");
  eTriMesh* m = mesh("body", a, body);
  eRef<eSkinManager> skins = new eSkinManager;
  skins->begin(a, nullptr);
  EXPECT_EQ(m->getMaterial(), skins->entries[0].materials[2].get());
  EXPECT_EQ(imageOf(m->getMaterial()), "chars\\skin3\\body.tga");
  struct Case {
    const char* name;
    int index;
    int worn;
  } cases[] = {{"own", 0, 0}, {"second", 1, 1}, {"past the skins", 4, 0}, {"negative", -1, 0}, {"far", 77, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    skins->changeMaterials(2);
    skins->changeMaterials(c.index);
    EXPECT_EQ(m->getMaterial(), skins->entries[0].materials[c.worn].get());
  }
  eRef<eMsg> setModel = new eRefMsg("setModel", new eInt(1));
  EXPECT_EQ(skins->vhandler(setModel), 1);
  EXPECT_EQ(m->getMaterial(), skins->entries[0].materials[1].get());

  Actor* b = actor("$hero-3");
  eTriMesh* n = mesh("body", b, textured("chars\\skin1\\body.tga"));
  eRef<eSkinManager> two = new eSkinManager;
  two->numSkins = 2;
  two->begin(b, nullptr);
  EXPECT_EQ(two->entries[0].materials[2], nullptr) << "only the first numSkins slots are filled";
  EXPECT_EQ(n->getMaterial(), two->entries[0].materials[0].get()) << "a player past the skins wears skin 0";
}

TEST_F(Skins, ATextureNameNumbersTheImagesBeforeTheExtension) {
  Actor* a = actor("crate");
  mesh("hat", a, textured("props/hat.tga"));
  mesh("coat", a, textured("props/coat.tga"));
  eRef<eSkinManager> skins = new eSkinManager;
  skins->textureName = "hat.tga";
  skins->begin(a, nullptr);
  ASSERT_EQ(skins->entries.length(), 1);
  EXPECT_EQ(skins->convertName("hat.tga", 2), "hat3.tga");
  EXPECT_EQ(skins->convertName("props\\hat.tga", 1), "props\\hat2.tga");
  EXPECT_EQ(skins->convertName("a.b.tga", 1), "a2.b.tga") << "at the first dot";
}

TEST_F(Skins, TheTraverseMessageShowsEverySkinThenTheOwnMaterial) {
  Actor* a = actor("crate");
  eRef<eMaterial> body = textured("chars\\skin1\\body.tga");
  eTriMesh* m = mesh("body", a, body);
  eRef<eSkinManager> skins = new eSkinManager;
  skins->numSkins = 3;
  skins->begin(a, nullptr);
  struct Seen : eTraverseAction {
    int action(eNode* n) override {
      if (n->instanceOf(&eTriMesh::_TypeInfo)) images.push_back(*imageOf(static_cast<eTriMesh*>(n)->getMaterial()));
      return kContinue;
    }
    std::vector<std::string> images;
  } seen;
  eRef<eTraverseMsg> msg = new eTraverseMsg(&seen);
  EXPECT_EQ(skins->vhandler(msg), 1);
  EXPECT_EQ(seen.images, (std::vector<std::string>{"chars\\skin1\\body.tga", "chars\\skin2\\body.tga",
                                                   "chars\\skin3\\body.tga"}));
  EXPECT_EQ(m->getMaterial(), body.get());
}

TEST_F(Skins, OneSkinCollectsNothing) {
  Actor* a = actor("$hero-2");
  mesh("plain", a, textured("chars\\common\\eyes.tga"));
  eRef<eSkinManager> skins = new eSkinManager;
  skins->numSkins = 1;
  skins->begin(a, nullptr);
  EXPECT_EQ(skins->entries.length(), 0);
  skins->changeMaterials(3);  // nothing to switch, nothing said
}

using SkinsDeathTest = Skins;

TEST_F(SkinsDeathTest, BadSkinSetsStopTheLevel) {
  struct Case {
    const char* name;
    int numSkins;
    const char* textureName;
    const char* image;
    const char* message;
  } cases[] = {
      {"too many", 5, "", "chars\\skin1\\body.tga", "Too many skins - 5 \\(max 4\\)\\."},
      {"nothing to replace", 4, "", "chars\\common\\body.tga", "skin texture not found\\. see 'actor dump' in log"},
      {"no extension", 2, "hat", "props\\hat", "<props\\\\hat> is invalid bitmap name\\."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Actor* a = actor("crate");
    mesh("m", a, textured(c.image));
    eRef<eSkinManager> skins = new eSkinManager;
    skins->numSkins = c.numSkins;
    skins->textureName = c.textureName;
    EXPECT_DEATH(
        {
          consoleToStderr();
          skins->begin(a, nullptr);
        },
        c.message);
  }
}

}  // namespace
