// Textures: flags, binding through GX, the archive record, clones and
// texture transforms.
#include <gtest/gtest.h>

#include "engine/render/eDrawContext.h"
#include "engine/render/eTexture.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/tests/bitmapKit.h"
#include "foundation/eCloner.h"
#include "sdk/gx/gxinternal.h"

using namespace bitmapKit;

namespace {

struct FloatCtrl : eCtrl<float> {
  explicit FloatCtrl(float v) : value(v) {}
  float getValue(float) override { return value; }
  float getValue(eAnimate*) override { return value; }
  float value;
};

TEST(Texture, FlagsAndText) {
  eRef<eTexture> t = new eTexture(make(4, 4, eBitmap::RGBA8, Bytes(64, 0)));
  EXPECT_EQ(t->flags, 4u);
  EXPECT_EQ(t->getUWrap(), eTexture::WRAP_REPEAT);
  EXPECT_EQ(t->getFilterMode(), 1);
  t->setFilterMode(0);
  EXPECT_EQ(t->flags, 0u);
  t->disableMipmap();
  EXPECT_EQ(t->flags, 8u);

  t->flags = 1;
  EXPECT_EQ(t->getUWrap(), eTexture::WRAP_CLAMP);
  EXPECT_EQ(t->getVWrap(), eTexture::WRAP_REPEAT);
  const eString text = t->toString();
  EXPECT_TRUE(text.startsWith("0x")) << *text;
  EXPECT_TRUE(strmatch(*text, "0x???????? *RGBA8 CLAMP /  REPEAT")) << *text;
}

TEST(Texture, UploadSkipsEmptyBitmaps) {
  eRef<eBitmap> empty = new eBitmap;
  empty->name = "later.tga";
  eRef<eTexture> t = new eTexture(empty);
  t->upload();
  EXPECT_FALSE(empty->uploaded);

  t->bitmap = make(4, 4, eBitmap::RGBA8, Bytes(64, 0));
  t->upload();
  EXPECT_TRUE(t->bitmap->uploaded);
  t->unload();
  EXPECT_FALSE(t->bitmap->uploaded);
}

struct Apply : testing::Test {
  alignas(32) static inline u8 fifo[4096];
  void SetUp() override {
    host::reset();
    GXInit(fifo, sizeof fifo);
    eDrawContext_numTextureBinds = 0;
  }
  void TearDown() override { host::reset(); }
  eDrawContext ctx;
};

TEST_F(Apply, PaletteTexturesLoadBothMapsAndTluts) {
  eRef<eBitmap> b = make(8, 4, eBitmap::PAL8_RGBA8, ramp(32), testPalette());
  eRef<eTexture> t = new eTexture(b);
  t->flags = 4 | eTexture::kClampV;
  t->apply(&ctx);
  EXPECT_EQ(eDrawContext_numTextureBinds, 2) << "the first apply binds twice";
  ASSERT_TRUE(b->uploaded);
  const gx::State& gs = gx::state();
  EXPECT_EQ(gs.maps[GX_TEXMAP0].obj.image, b->native->image);
  EXPECT_EQ(gs.maps[GX_TEXMAP0].obj.tlut, u32(GX_TLUT0));
  EXPECT_EQ(gs.maps[GX_TEXMAP1].obj.tlut, u32(GX_TLUT1));
  EXPECT_EQ(gs.maps[GX_TEXMAP1].obj.wrapS, u32(GX_REPEAT));
  EXPECT_EQ(gs.maps[GX_TEXMAP1].obj.wrapT, u32(GX_CLAMP));
  ASSERT_EQ(gs.tluts[GX_TLUT0].entries.size(), 256u);
  EXPECT_EQ(gs.tluts[GX_TLUT0].entries[3], 0xFC03) << "entry 3 (3, 252, 21, 203): alpha G, intensity R";
  EXPECT_EQ(gs.tluts[GX_TLUT1].entries[3], 0xCB15) << "alpha A, intensity B";

  t->apply(&ctx);
  EXPECT_EQ(eDrawContext_numTextureBinds, 3) << "later applies bind once";
}

TEST_F(Apply, EachTextureWritesItsWrapIntoTheSharedBitmap) {
  eRef<eBitmap> b = make(4, 4, eBitmap::RGBA8, Bytes(64, 1));
  eRef<eTexture> repeat = new eTexture(b), clamp = new eTexture(b);
  clamp->flags = 4 | eTexture::kClampU | eTexture::kClampV;
  const gx::State& gs = gx::state();
  clamp->apply(&ctx);
  EXPECT_EQ(gs.maps[GX_TEXMAP0].obj.wrapS, u32(GX_CLAMP));
  EXPECT_EQ(gs.maps[GX_TEXMAP0].obj.format, u32(GX_TF_RGBA8));
  repeat->apply(&ctx);
  EXPECT_EQ(gs.maps[GX_TEXMAP0].obj.wrapS, u32(GX_REPEAT));
  EXPECT_EQ(gs.maps[GX_TEXMAP0].obj.wrapT, u32(GX_REPEAT));
  EXPECT_EQ(eDrawContext_numTextureBinds, 3);
}

TEST(TextureRecord, OldRecordsStoreRepeatFlags) {
  // Version 80: bitmap (null), repeatU 1, repeatV 0, transform (null).
  const std::vector<u8> bytes = ArBytes().header(80, 2).object(0x1002).u32(1).u32(1).u32(0).u32(1).v;
  eRef<eTexture> t = static_cast<eTexture*>(loadFromMemory(bytes, 0, 149));
  EXPECT_EQ(t->flags, 6u) << "U repeats, V clamps";
  EXPECT_EQ(t->param, 0.0f);
}

TEST(TextureRecord, RoundTripWithTransformAndParam) {
  eRef<eBitmap> b = make(4, 4, eBitmap::RGBA8, ramp(64));
  eRef<eTexture> t = new eTexture(b);
  t->flags = 4 | eTexture::kClampU;
  t->param = 2.5f;
  t->texTransform = new eTexTransform;
  eRef<eTexture> back = static_cast<eTexture*>(loadFromMemory(saveToMemory(t)));
  EXPECT_EQ(back->flags, t->flags);
  EXPECT_EQ(back->param, 2.5f);
  ASSERT_NE(back->texTransform, nullptr);
  EXPECT_EQ(pixelsOf(*back->bitmap), ramp(64));

  eRef<eTexture> v108 = static_cast<eTexture*>(loadFromMemory(saveToMemory(t, 108)));
  EXPECT_EQ(v108->param, 0.0f) << "param is stored from version 109 on";
}

TEST(TexTransform, ValuesWithAndWithoutControllers) {
  eRef<eTexTransform> x = new eTexTransform;
  EXPECT_EQ(x->getUScale(12.0f), 1.0f);
  EXPECT_EQ(x->getVScale(0.0f), 1.0f);
  EXPECT_EQ(x->getUOffset(3.0f), 0.0f);
  EXPECT_EQ(x->getVOffset(3.0f), 0.0f);
  x->uScale = new FloatCtrl(2.0f);
  x->vOffset = new FloatCtrl(-0.5f);
  EXPECT_EQ(x->getUScale(1.0f), 2.0f);
  EXPECT_EQ(x->getVOffset(1.0f), -0.5f);
}

TEST(TextureClone, SharingFlagDecidesAboutTheBitmap) {
  eRef<eBitmap> b = make(4, 4, eBitmap::RGBA8, ramp(64));
  eRef<eTexture> t1 = new eTexture(b), t2 = new eTexture(b);
  t1->param = 1.5f;
  t1->flags = 5;
  t1->texTransform = new eTexTransform;

  eCloner share(eCloner::kShare);
  eRef<eTexture> shared = share.clone(t1.get());
  EXPECT_EQ(shared->bitmap, b);
  EXPECT_EQ(shared->texTransform, t1->texTransform);
  EXPECT_EQ(shared->param, 1.5f);
  EXPECT_EQ(shared->flags, 5u);

  eCloner copyAll(eCloner::kCopyAll);
  eRef<eTexture> c1 = copyAll.clone(t1.get()), c2 = copyAll.clone(t2.get());
  EXPECT_NE(c1->bitmap, b);
  EXPECT_EQ(c1->bitmap, c2->bitmap) << "one copy of the bitmap per pass";
  EXPECT_EQ(c1->texTransform, t1->texTransform) << "transforms are shared";
  EXPECT_EQ(pixelsOf(*c1->bitmap), ramp(64));
}

}  // namespace
