// Merging multi-transforms of one object and moving them up out of static nodes.
#include "shell/build/multiTransforms.h"

#include <gtest/gtest.h>

#include "engine/scene/eTransform.h"

namespace {

eMultiTransform* mx(const char* name, eGroup* parent, int slots, u32 colour = 0x112233) {
  auto* m = new eMultiTransform;
  m->setName(name);
  m->setMatrixCount(slots);
  for (int i = 0; i < slots; ++i) m->setColor(i, colour + u32(i));
  parent->attachChild(m, -1);
  return m;
}

TEST(CombineMultiTransforms, SameObjectAndMaskMerge) {
  eRef<eGroup> g(new eGroup);
  eMultiTransform* a = mx("MX-rock.ar/0", g.get(), 1, 0x10);
  mx("MX-rock.ar/1", g.get(), 2, 0x20);
  eMultiTransform* other = mx("MX-bush.ar/2", g.get(), 1);
  eMultiTransform* masked = mx("MX-rock.ar/3", g.get(), 1);
  masked->setVisMask(2);
  mx("MX-rock.ar/4", g.get(), 1, 0x40);
  combineMultiTransforms(g.get());
  ASSERT_EQ(g->numChildren(), 3);
  EXPECT_EQ(g->getIthChild(0), a);
  EXPECT_EQ(g->getIthChild(1), other);
  EXPECT_EQ(g->getIthChild(2), masked);
  ASSERT_EQ(a->getMatrixCount(), 4);
  EXPECT_EQ(a->getColor(0), 0x10u);
  EXPECT_EQ(a->getColor(1), 0x20u);
  EXPECT_EQ(a->getColor(2), 0x21u);
  EXPECT_EQ(a->getColor(3), 0x40u);
}

TEST(MoveMultiTransformsUp, ThreeChildrenMergeIntoTheParentAndTheGroupGoes) {
  eRef<eGroup> root(new eGroup);
  auto* t = new eTransform;
  t->setName("rocks");
  t->setPos(ePoint3(100, 0, 0));
  root->attachChild(t, -1);
  for (int i = 0; i < 3; ++i) mx(("MX-rock.ar/" + std::to_string(i)).c_str(), t, 1, 0x7 + u32(i));
  moveMultiTransformsUp(root.get());
  combineMultiTransforms(root.get());
  ASSERT_EQ(root->numChildren(), 1);
  auto* m = static_cast<eMultiTransform*>(root->getIthChild(0));
  ASSERT_EQ(m->getMatrixCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(m->getColor(i), 0x7u + u32(i));
    eMatrix4 placed = m->getMatrix(i);
    EXPECT_FLOAT_EQ(placed.xform43(ePoint3(0, 0, 0)).x, 100.0f);
  }
}

TEST(MoveMultiTransformsUp, ReservedNamesAndMixedChildrenStay) {
  eRef<eGroup> root(new eGroup);
  for (const char* name : {"+keep", "vs-layer"}) {
    auto* g = new eGroup;
    g->setName(name);
    root->attachChild(g, -1);
    mx("MX-a.ar/0", g, 1);
  }
  // Mixed children: only one whose stem the parent already holds moves.
  auto* mixed = new eGroup;
  root->attachChild(mixed, -1);
  mx("MX-b.ar/1", mixed, 1);
  mx("MX-c.ar/2", mixed, 1);
  mixed->attachChild(new eGroup, -1);
  mx("MX-b.ar/3", root.get(), 1);
  moveMultiTransformsUp(root.get());
  EXPECT_EQ(static_cast<eGroup*>(root->getIthChild(0))->numChildren(), 1);
  EXPECT_EQ(static_cast<eGroup*>(root->getIthChild(1))->numChildren(), 1);
  EXPECT_EQ(mixed->numChildren(), 2);
  EXPECT_EQ(mixed->getParent(), root.get());
  EXPECT_EQ(root->numChildren(), 5);
  EXPECT_EQ(root->getIthChild(2)->getName(), "MX-b.ar/1");
}

}  // namespace
