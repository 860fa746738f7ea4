#include "engine/render/eTexture.h"

#include <cstdint>

#include "engine/render/eDrawContext.h"
#include "foundation/eArchive.h"
#include "foundation/eCloner.h"

E_REGISTER(eTexture, eRefCounter, 0x1002);
E_REGISTER(eTexTransform, eRefCounter, 0x1004);

int eTexture::_InstanceCount = 0;

eTexture::~eTexture() {
  --_InstanceCount;
  eDrawContext::forgetFreed(this);
}
bool eTexture_InCompileMode = false;

void eTexTransform::serialize(eArchive& ar) { ar << uScale << vScale << uOffset << vOffset; }

void eTexture::bind() {
  ++eDrawContext_numTextureBinds;
  if (!bitmap->uploaded) bitmap->upload();
  const eGCNativeTexture* n = bitmap->native;
  GXLoadTexObj(&n->texObj0, GX_TEXMAP0);
  const bool paletted = bitmap->hasPalette();
  if (paletted) {
    GXLoadTexObj(&n->texObj1, GX_TEXMAP1);
    GXLoadTlut(&n->tlut0, GX_TLUT0);
    GXLoadTlut(&n->tlut1, GX_TLUT1);
  }
  ets_setTlut32Mode(paletted);
}

void eTexture::apply(eDrawContext* ctx) {
  // A map whose image is missing draws with whatever texture is loaded.
  if (!bitmap) return ctx->setTexTransform(texTransform);
  if (!bitmap->native) bind();
  eGCNativeTexture* n = bitmap->native;
  const auto s = GXTexWrapMode(getUWrap()), t = GXTexWrapMode(getVWrap());
  GXInitTexObjWrapMode(&n->texObj0, s, t);
  if (bitmap->hasPalette()) GXInitTexObjWrapMode(&n->texObj1, s, t);
  bind();
  ctx->setTexTransform(texTransform);
}

eTexture::eTexture(eTexture& other, eCloner& cloner)
    : eRefCounter(other, cloner),
      flags(other.flags),
      texTransform(other.texTransform),
      bitmap(cloner.share ? other.bitmap.get() : cloner.clone(other.bitmap)),
      param(other.param) {
  ++_InstanceCount;
}

eObject* eTexture::clone(eCloner& cloner) { return new eTexture(*this, cloner); }

eString eTexture::toString() const {
  return eString::printf("0x%08X ", u32(reinterpret_cast<std::uintptr_t>(this))) + bitmap->toString() +
         (flags & kClampU ? " CLAMP" : " REPEAT") + " / " + (flags & kClampV ? " CLAMP" : " REPEAT");
}

void eTexture::serialize(eArchive& ar) {
  ar << bitmap;
  if (ar.getVersion() < 88) {
    u32 repeatU = !(flags & kClampU), repeatV = !(flags & kClampV);
    ar << repeatU << repeatV;
    if (ar.isLoading()) flags = kFilter | (repeatU == 0 ? kClampU : 0) | (repeatV == 0 ? kClampV : 0);
  } else {
    ar << flags;
  }
  ar << texTransform;
  if (ar.getVersion() >= 109)
    ar << param;
  else if (ar.isLoading())
    param = 0.0f;
}
