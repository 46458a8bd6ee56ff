/* The interface between kovplayer and the libraries it loads: plug-in objects drawn and
 * driven on a page, and page transitions. A plug-in is an ELF shared library ("name.so";
 * a project that names "name.dll" finds "name.so") placed in the program's folder or in
 * its "Plugins" folder; libraries elsewhere are not loaded. The player looks each export
 * up by its name and calls only functions defined in the library itself.
 *
 * Texts are 8-bit code-page texts, NUL-terminated. The player copies every text a
 * plug-in returns (at most 64 KiB of it) and never frees it; a null result stands for no
 * text. Everything runs on the player's user-interface thread.
 *
 * This header is for plug-in authors and includes nothing but the C standard headers. */
#ifndef KOV_PLUGIN_ABI_H
#define KOV_PLUGIN_ABI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define KOV_PLUGIN_EXPORT __attribute__((visibility("default")))
#else
#define KOV_PLUGIN_EXPORT
#endif

/* A rectangle: left and top inside, right and bottom outside. */
typedef struct KovRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
} KovRect;

/* Where Draw paints: the page's off-screen picture. Pixels are 32 bits, 0x00RRGGBB in
 * the machine's byte order, top row first; `stride` is the distance between rows in
 * bytes. Draw's x, y, width and height, and `clip` (what is visible of the picture), are
 * in surface pixels. The player treats the picture as opaque: the fourth byte of every
 * pixel of the drawn rectangle is set after Draw returns. */
typedef struct KovDrawSurface {
  uint32_t* pixels;
  int32_t width;
  int32_t height;
  int32_t stride;
  KovRect clip;
} KovDrawSurface;

/* The main window's native window id (an X11 window on X), 0 when it has none. */
typedef uintptr_t KovWindowHandle;

/* ---- Plug-in objects -------------------------------------------------------------
 *
 * "CreateObject" may return an object. Its only field points to a table of 28 slots,
 * each taking the object first. The slots marked unused are never called. Pictures are
 * three bytes a pixel (red, green, blue), rows top first, no padding; a missing picture
 * is null with width and height 0. The player keeps the pictures it hands over alive,
 * unchanged, until the object is destroyed, and so it does the rectangle given to
 * SetTargetRect, which it refreshes from the named object before each call.
 *
 * In C: fill a KovPluginSlots table and point the object's first field, `table`, at it.
 * In C++: a class whose virtual functions are declared in slot order, with no virtual
 * destructor and no other virtual function, has the same layout on x86-64:
 *
 *   class MyPlugin {
 *    public:
 *     virtual void Unused0() {}
 *     virtual void SetString(const char* text);
 *     virtual void Unused2() {}
 *     virtual void SetIntString(const char* text);
 *     virtual void SetData(int32_t value);
 *     virtual int32_t GetData();
 *     virtual void SetParentWindow(KovWindowHandle window);
 *     virtual void Draw(const KovDrawSurface* surface, int32_t x, int32_t y, int32_t width, int32_t height);
 *     virtual void SetScale(float scale);
 *     virtual void SetBounds(int32_t width, int32_t height, int32_t left, int32_t top, int32_t, int32_t);
 *     virtual void SetMaskImage(const uint8_t* pixels, int32_t width, int32_t height);
 *     virtual void SetSecondImage(const uint8_t* pixels, int32_t width, int32_t height);
 *     virtual void SetImage(const uint8_t* pixels, int32_t width, int32_t height);
 *     virtual void Unused13() {}
 *     virtual void MouseMove(int32_t x, int32_t y);
 *     virtual void MouseUp(int32_t x, int32_t y);
 *     virtual void MouseDown(int32_t x, int32_t y);
 *     virtual void Unused17() {}
 *     virtual void Unused18() {}
 *     virtual int32_t CaptureMouse();
 *     virtual void Unused20() {}
 *     virtual void Destroy(int32_t free);  // called with 1: delete this
 *     virtual const char* GetFile();
 *     virtual void SetFile(const char* text);
 *     virtual void RMouseUp(int32_t x, int32_t y);
 *     virtual void RMouseDown(int32_t x, int32_t y);
 *     virtual const char* GetTargetName();
 *     virtual void SetTargetRect(const KovRect* rect);
 *   };
 *
 * Mouse points are relative to the object's top-left corner. CaptureMouse's level:
 * above 0, the object gets button presses and releases; above 1, mouse moves too. */
typedef struct KovPluginObject KovPluginObject;

typedef struct KovPluginSlots {
  /* slot 0 */
  void (*Unused0)(KovPluginObject* self);
  /* slot 1 */
  void (*SetString)(KovPluginObject* self, const char* text);
  /* slot 2 */
  void (*Unused2)(KovPluginObject* self);
  /* slot 3 */
  void (*SetIntString)(KovPluginObject* self, const char* text);
  /* slot 4 */
  void (*SetData)(KovPluginObject* self, int32_t value);
  /* slot 5 */
  int32_t (*GetData)(KovPluginObject* self);
  /* slot 6 */
  void (*SetParentWindow)(KovPluginObject* self, KovWindowHandle window);
  /* slot 7 */
  void (*Draw)(KovPluginObject* self, const KovDrawSurface* surface, int32_t x, int32_t y, int32_t width,
               int32_t height);
  /* slot 8 */
  void (*SetScale)(KovPluginObject* self, float scale);
  /* slot 9 */
  void (*SetBounds)(KovPluginObject* self, int32_t width, int32_t height, int32_t left, int32_t top,
                    int32_t zero1, int32_t zero2);
  /* slot 10 */
  void (*SetMaskImage)(KovPluginObject* self, const uint8_t* pixels, int32_t width, int32_t height);
  /* slot 11 */
  void (*SetSecondImage)(KovPluginObject* self, const uint8_t* pixels, int32_t width, int32_t height);
  /* slot 12 */
  void (*SetImage)(KovPluginObject* self, const uint8_t* pixels, int32_t width, int32_t height);
  /* slot 13 */
  void (*Unused13)(KovPluginObject* self);
  /* slot 14 */
  void (*MouseMove)(KovPluginObject* self, int32_t x, int32_t y);
  /* slot 15 */
  void (*MouseUp)(KovPluginObject* self, int32_t x, int32_t y);
  /* slot 16 */
  void (*MouseDown)(KovPluginObject* self, int32_t x, int32_t y);
  /* slot 17 */
  void (*Unused17)(KovPluginObject* self);
  /* slot 18 */
  void (*Unused18)(KovPluginObject* self);
  /* slot 19 */
  int32_t (*CaptureMouse)(KovPluginObject* self);
  /* slot 20 */
  void (*Unused20)(KovPluginObject* self);
  /* slot 21, called with 1 */
  void (*Destroy)(KovPluginObject* self, int32_t free);
  /* slot 22 */
  const char* (*GetFile)(KovPluginObject* self);
  /* slot 23 */
  void (*SetFile)(KovPluginObject* self, const char* text);
  /* slot 24 */
  void (*RMouseUp)(KovPluginObject* self, int32_t x, int32_t y);
  /* slot 25 */
  void (*RMouseDown)(KovPluginObject* self, int32_t x, int32_t y);
  /* slot 26 */
  const char* (*GetTargetName)(KovPluginObject* self);
  /* slot 27 */
  void (*SetTargetRect)(KovPluginObject* self, const KovRect* rect);
} KovPluginSlots;

struct KovPluginObject {
  const KovPluginSlots* table;
};

/* The exports of an object plug-in, each optional. At load: GetType, GetInfo, Copyright
 * and GetShortInfo (descriptive, shown nowhere), then CreateObject. When CreateObject is
 * exported, every operation goes to the object it returns; when it returns null, or is
 * not exported, the operations go to the exports of the same names below (and
 * CaptureMouse is asked for the mouse level only when CreateObject is not exported).
 * SetPath, with the program's folder, always goes to the export. */
typedef int32_t (*KovGetTypeFn)(void);
typedef const char* (*KovTextFn)(void); /* GetInfo, Copyright, GetShortInfo, GetFile */
typedef KovPluginObject* (*KovCreateObjectFn)(void);
typedef int32_t (*KovCaptureMouseFn)(void);
typedef void (*KovMouseFn)(int32_t x, int32_t y); /* MouseDown, MouseUp, RMouseDown, RMouseUp, MouseMove */
typedef void (*KovSetTextFn)(const char* text);   /* SetString, SetIntString, SetFile, SetPath */
typedef void (*KovSetDataFn)(int32_t value);
typedef int32_t (*KovGetDataFn)(void);
typedef void (*KovSetParentWindowFn)(KovWindowHandle window);
typedef void (*KovDrawFn)(const KovDrawSurface* surface, int32_t x, int32_t y, int32_t width, int32_t height);
/* A script's "PluginRun" (and the value of "PluginSet" and "PluginGet") calls the export
 * it names with no arguments and ignores its result; the exports above that take
 * arguments or make objects are never called this way. */
typedef void (*KovRunFn)(void);

/* ---- Transition plug-ins ---------------------------------------------------------
 *
 * A page whose transition is a plug-in names a library with these exports. The three
 * pictures (the output the window shows, the old page and the new page) are 32 bits a
 * pixel (blue, green, red, fourth byte), rows bottom-up, width × 4 bytes a row, all of
 * the same size; they stay valid until the next transition. At load the player calls,
 * each when exported and in this order: SetBuffer, SetBufferIn, SetBufferOut, SetDim,
 * SetType (the page's sub-type). Then Next at every frame, with the progress above 0
 * and at most 1; it writes the frame into the output picture. Without Next the old page
 * stays on show. */
typedef void (*KovSetBufferFn)(uint8_t* pixels); /* SetBuffer, SetBufferIn, SetBufferOut */
typedef void (*KovSetDimFn)(int32_t width, int32_t height);
typedef void (*KovSetTypeFn)(int32_t subType);
typedef void (*KovNextFn)(float progress);

#ifndef KOV_PLUGIN_NO_PROTOTYPES
/* Prototypes for plug-in authors; define only those your plug-in needs. */
KOV_PLUGIN_EXPORT int32_t GetType(void);
KOV_PLUGIN_EXPORT const char* GetInfo(void);
KOV_PLUGIN_EXPORT const char* Copyright(void);
KOV_PLUGIN_EXPORT const char* GetShortInfo(void);
KOV_PLUGIN_EXPORT KovPluginObject* CreateObject(void);
KOV_PLUGIN_EXPORT int32_t CaptureMouse(void);
KOV_PLUGIN_EXPORT void MouseDown(int32_t x, int32_t y);
KOV_PLUGIN_EXPORT void MouseUp(int32_t x, int32_t y);
KOV_PLUGIN_EXPORT void RMouseDown(int32_t x, int32_t y);
KOV_PLUGIN_EXPORT void RMouseUp(int32_t x, int32_t y);
KOV_PLUGIN_EXPORT void MouseMove(int32_t x, int32_t y);
KOV_PLUGIN_EXPORT void SetString(const char* text);
KOV_PLUGIN_EXPORT void SetIntString(const char* text);
KOV_PLUGIN_EXPORT void SetFile(const char* text);
KOV_PLUGIN_EXPORT void SetPath(const char* folder);
KOV_PLUGIN_EXPORT void SetData(int32_t value);
KOV_PLUGIN_EXPORT int32_t GetData(void);
KOV_PLUGIN_EXPORT const char* GetFile(void);
KOV_PLUGIN_EXPORT void SetParentWindow(KovWindowHandle window);
KOV_PLUGIN_EXPORT void Draw(const KovDrawSurface* surface, int32_t x, int32_t y, int32_t width,
                            int32_t height);

KOV_PLUGIN_EXPORT void SetBuffer(uint8_t* output);
KOV_PLUGIN_EXPORT void SetBufferIn(uint8_t* oldPage);
KOV_PLUGIN_EXPORT void SetBufferOut(uint8_t* newPage);
KOV_PLUGIN_EXPORT void SetDim(int32_t width, int32_t height);
KOV_PLUGIN_EXPORT void SetType(int32_t subType);
KOV_PLUGIN_EXPORT void Next(float progress);
#endif

#ifdef __cplusplus
}
#endif

#endif /* KOV_PLUGIN_ABI_H */
