/*
 * Activates a shader by passing it to the global device.
 */
#include "gfx/gfxShader.h"

#include "gfx/gfxDevice.h"

void GFXShader::process() { GFX->setShader(this); }
