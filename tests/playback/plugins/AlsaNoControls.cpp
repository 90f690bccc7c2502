// An ALSA control plug-in with no controls, for a machine without sound
// hardware: with it as the default control and the null PCM as the default
// PCM (in a configuration of the test's own), the audio library finds one
// output device, which takes every block and plays nothing.

#include <alsa/asoundlib.h>
#include <alsa/control_external.h>

#include <cerrno>
#include <cstring>

namespace {

struct TNoControls {
  snd_ctl_ext_t ext{};
};

void Close(snd_ctl_ext_t* ext) { delete static_cast<TNoControls*>(ext->private_data); }
int ElemCount(snd_ctl_ext_t*) { return 0; }
int ElemList(snd_ctl_ext_t*, unsigned int, snd_ctl_elem_id_t*) { return -EINVAL; }
snd_ctl_ext_key_t FindElem(snd_ctl_ext_t*, const snd_ctl_elem_id_t*) { return SND_CTL_EXT_KEY_NOT_FOUND; }
int GetAttribute(snd_ctl_ext_t*, snd_ctl_ext_key_t, int*, unsigned int*, unsigned int*) { return -EINVAL; }
int ReadEvent(snd_ctl_ext_t*, snd_ctl_elem_id_t*, unsigned int*) { return -EAGAIN; }

snd_ctl_ext_callback_t MakeCallbacks() {
  snd_ctl_ext_callback_t callbacks{};
  callbacks.close = Close;
  callbacks.elem_count = ElemCount;
  callbacks.elem_list = ElemList;
  callbacks.find_elem = FindElem;
  callbacks.get_attribute = GetAttribute;
  callbacks.read_event = ReadEvent;
  return callbacks;
}

const snd_ctl_ext_callback_t kCallbacks = MakeCallbacks();

void Name(char* field, size_t size, const char* text) {
  std::strncpy(field, text, size - 1);
  field[size - 1] = '\0';
}

}  // namespace

extern "C" SND_CTL_PLUGIN_DEFINE_FUNC(no_controls) {
  (void)root;
  (void)conf;
  auto* plugin = new TNoControls;
  snd_ctl_ext_t& ext = plugin->ext;
  ext.version = SND_CTL_EXT_VERSION;
  ext.card_idx = 0;
  Name(ext.id, sizeof ext.id, "NoSound");
  Name(ext.driver, sizeof ext.driver, "NoSound");
  Name(ext.name, sizeof ext.name, "No sound");
  Name(ext.longname, sizeof ext.longname, "No sound hardware");
  Name(ext.mixername, sizeof ext.mixername, "None");
  ext.poll_fd = -1;
  ext.callback = &kCallbacks;
  ext.private_data = plugin;
  const int error = snd_ctl_ext_create(&ext, name, mode);
  if (error < 0) {
    delete plugin;
    return error;
  }
  *handlep = ext.handle;
  return 0;
}
SND_CTL_PLUGIN_SYMBOL(no_controls);
