#include "gfx/gfxD3D9Device.h"
#include "gfx/gfxTestFixture.h"

// The frame copy of the screen effects: back buffer and texture level fetched, copied, released.
TEST_F(GFXTest, SurfaceReferencesBalanceAroundAFrameCopy) {
  IDirect3DDevice9* d3d = gfx->getD3DDevice();
  ASSERT_NE(d3d, nullptr);
  GFXTexHandle frame(800, 600, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile);

  IDirect3DSurface9* back = nullptr;
  IDirect3DSurface9* level = nullptr;
  ASSERT_EQ(d3d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
  ASSERT_EQ(frame->getD3DTexture()->GetSurfaceLevel(0, &level), D3D_OK);
  EXPECT_TRUE(back->isBackBuffer());
  EXPECT_EQ(level->getTextureId(), frame->getId());
  EXPECT_EQ(back->getRefCount(), 2u);   // the device's and ours
  EXPECT_EQ(level->getRefCount(), 2u);  // the texture's and ours

  // A second fetch returns the same surface with one more reference.
  IDirect3DSurface9* again = nullptr;
  d3d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &again);
  EXPECT_EQ(again, back);
  EXPECT_EQ(back->Release(), 2u);

  gfx->beginScene();
  EXPECT_EQ(d3d->StretchRect(back, nullptr, level, nullptr, D3DTEXF_NONE), D3D_OK);
  EXPECT_EQ(back->getRefCount(), 2u) << "a copy takes no references";
  EXPECT_EQ(back->Release(), 1u);
  EXPECT_EQ(level->Release(), 1u);
  EXPECT_EQ(d3d->getStretchRectCount(), 1u);

  // The copy counts as a draw into the frame texture, not into the active target.
  const std::vector<GFXLogEntry> d = draws();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].op, GFXLogOp::StretchRect);
  EXPECT_EQ(d[0].target, frame->getId());
  EXPECT_EQ(d[0].objectId, 0u);  // from the back buffer
  EXPECT_EQ(gfx->countDrawsInto(0), 0u);
}

TEST_F(GFXTest, BadD3D9CallsAreRefusedWithoutTouchingCounts) {
  IDirect3DDevice9* d3d = gfx->getD3DDevice();
  IDirect3DSurface9* s = reinterpret_cast<IDirect3DSurface9*>(1);
  EXPECT_EQ(d3d->GetBackBuffer(1, 0, D3DBACKBUFFER_TYPE_MONO, &s), D3DERR_INVALIDCALL);
  EXPECT_EQ(s, nullptr);
  GFXTexHandle tex(4, 4, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile);
  EXPECT_EQ(tex->getD3DTexture()->GetSurfaceLevel(1, &s), D3DERR_INVALIDCALL);
  EXPECT_EQ(d3d->StretchRect(nullptr, nullptr, nullptr, nullptr, D3DTEXF_NONE), D3DERR_INVALIDCALL);
  EXPECT_EQ(d3d->getBackBufferSurface()->getRefCount(), 1u);
  EXPECT_EQ(d3d->getStretchRectCount(), 0u);
}

// A surface the caller still holds outlives its texture: COM objects die with their last reference.
TEST_F(GFXTest, AHeldSurfaceOutlivesItsTexture) {
  IDirect3DSurface9* level = nullptr;
  {
    GFXTexHandle tex(4, 4, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile);
    tex->getD3DTexture()->GetSurfaceLevel(0, &level);
  }
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->getRefCount(), 1u);
  EXPECT_EQ(level->Release(), 0u);
}
