// The EGL and GL entry points the DMA-BUF importer calls, loaded at run time
// from "libEGL.so.1" and "libGL.so.1" (else "libGL.so"), so that the library
// loads on systems without them and only the DMA-BUF import is unavailable.
//
// The loader state is one per process, written under a lock while loading
// and only read afterwards. Once a library and all its entry points were
// found it stays loaded: a later load finds it ready.
#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

namespace qztpwcast {

using TGLEGLImageTargetTexture2DOES = void (*)(GLenum ATarget, void* AImage);

// Resolved in this order through eglGetProcAddress, all required.
struct TEGLProcs {
  PFNEGLBINDAPIPROC eglBindAPI = nullptr;
  PFNEGLCREATECONTEXTPROC eglCreateContext = nullptr;
  PFNEGLDESTROYCONTEXTPROC eglDestroyContext = nullptr;
  PFNEGLTERMINATEPROC eglTerminate = nullptr;
  PFNEGLCREATEIMAGEKHRPROC eglCreateImageKHR = nullptr;
  PFNEGLDESTROYIMAGEKHRPROC eglDestroyImageKHR = nullptr;
  PFNEGLGETERRORPROC eglGetError = nullptr;
  PFNEGLGETPLATFORMDISPLAYPROC eglGetPlatformDisplay = nullptr;
  PFNEGLGETPLATFORMDISPLAYEXTPROC eglGetPlatformDisplayEXT = nullptr;
  PFNEGLINITIALIZEPROC eglInitialize = nullptr;
  PFNEGLMAKECURRENTPROC eglMakeCurrent = nullptr;
  PFNEGLQUERYDMABUFFORMATSEXTPROC eglQueryDmaBufFormatsEXT = nullptr;
  PFNEGLQUERYDMABUFMODIFIERSEXTPROC eglQueryDmaBufModifiersEXT = nullptr;
  PFNEGLQUERYSTRINGPROC eglQueryString = nullptr;
  TGLEGLImageTargetTexture2DOES glEGLImageTargetTexture2DOES = nullptr;
};

// Resolved in this order through glXGetProcAddressARB, all required.
struct TGLProcs {
  void (*glBindTexture)(GLenum, GLuint) = nullptr;
  void (*glDeleteTextures)(GLsizei, const GLuint*) = nullptr;
  void (*glGenTextures)(GLsizei, GLuint*) = nullptr;
  GLenum (*glGetError)() = nullptr;
  const GLubyte* (*glGetString)(GLenum) = nullptr;
  const GLubyte* (*glGetStringi)(GLenum, GLuint) = nullptr;
  void (*glGetTexImage)(GLenum, GLint, GLenum, GLenum, void*) = nullptr;
  void (*glTexParameteri)(GLenum, GLenum, GLint) = nullptr;
};

// The names of the two tables, in their order.
inline constexpr const char* kEGLProcNames[] = {"eglBindAPI",
                                                "eglCreateContext",
                                                "eglDestroyContext",
                                                "eglTerminate",
                                                "eglCreateImageKHR",
                                                "eglDestroyImageKHR",
                                                "eglGetError",
                                                "eglGetPlatformDisplay",
                                                "eglGetPlatformDisplayEXT",
                                                "eglInitialize",
                                                "eglMakeCurrent",
                                                "eglQueryDmaBufFormatsEXT",
                                                "eglQueryDmaBufModifiersEXT",
                                                "eglQueryString",
                                                "glEGLImageTargetTexture2DOES"};
inline constexpr const char* kGLProcNames[] = {"glBindTexture", "glDeleteTextures", "glGenTextures",
                                               "glGetError",    "glGetString",      "glGetStringi",
                                               "glGetTexImage", "glTexParameteri"};

// "libEGL.so.1" and "eglGetProcAddress" in it, then every EGL entry point
// (every name is tried); false when any is missing.
bool LoadEGL();
// "libGL.so.1", else "libGL.so", with "glXGetProcAddressARB", then every
// GL entry point; false when neither library works or an entry point is
// missing.
bool LoadGL();
// Unload the library when loaded and clear its entry points.
void UnloadEGL();
void UnloadGL();

// The entry points; valid after a successful load.
const TEGLProcs& EGLProcs();
const TGLProcs& GLProcs();

}  // namespace qztpwcast
