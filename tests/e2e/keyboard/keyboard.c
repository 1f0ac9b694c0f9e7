/* A keyboard for tests on a wlroots compositor that says when each key went
 * down, as a real keyboard's driver does (wtype stamps every key 0:
 * docs/quirks.md: wtype-zero-stamps). One
 * virtual keyboard that lives as long as this process, with the US layout,
 * driven by lines on standard input:
 *   key CODE STAMP  a press and a release of evdev key CODE (57 is Space),
 *                   both stamped STAMP: milliseconds of CLOCK_MONOTONIC,
 *                   wrapped to 32 bits
 *   down CODE STAMP a press alone, held until its release: the client
 *                   repeats it meanwhile, as for a real keyboard
 *   up CODE STAMP   the release
 * Usage: keyboard. It writes "ready" once the keyboard is on the seat, and
 * answers each line "ok" once the compositor has taken it (after a round
 * trip), or "error ..." on a line it cannot do. */
#define _GNU_SOURCE
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wayland_client.h"

/* Resolved by the compositor from the system's keyboard data. */
static const char keymap[] =
    "xkb_keymap {\n"
    "  xkb_keycodes { include \"evdev+aliases(qwerty)\" };\n"
    "  xkb_types { include \"complete\" };\n"
    "  xkb_compatibility { include \"complete\" };\n"
    "  xkb_symbols { include \"pc+us+inet(evdev)\" };\n"
    "};\n";

/* The keymap in a file of its own, as the protocol passes it; -1 on failure. */
static int keymap_file(void) {
  const int fd = memfd_create("keymap", MFD_CLOEXEC);
  if (fd < 0) return -1;
  if (write(fd, keymap, sizeof keymap) != (ssize_t)sizeof keymap) {
    close(fd);
    return -1;
  }
  return fd;
}

int main(int argc, char **argv) {
  (void)argv;
  if (argc != 1) {
    fprintf(stderr, "usage: keyboard\n");
    return 2;
  }
  struct wayland_client client;
  if (wayland_client_connect(&client, "keyboard", &zwp_virtual_keyboard_manager_v1_interface) < 0)
    return 1;
  struct wl_display *display = client.display;
  if (!client.manager || !client.seat) {
    fprintf(stderr, "keyboard: the compositor has no virtual keyboards\n");
    return 1;
  }
  struct zwp_virtual_keyboard_v1 *keyboard =
      zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(client.manager, client.seat);
  const int fd = keymap_file();
  if (fd < 0) {
    perror("keyboard: the keymap");
    return 1;
  }
  zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, sizeof keymap);
  close(fd);
  if (wl_display_roundtrip(display) < 0) {
    fprintf(stderr, "keyboard: the compositor refused the keyboard\n");
    return 1;
  }
  setvbuf(stdout, NULL, _IOLBF, 0);
  printf("ready\n");

  char line[128];
  while (fgets(line, sizeof line, stdin)) {
    char verb[8];
    unsigned code, stamp;
    const int read = sscanf(line, "%7s %u %u", verb, &code, &stamp) == 3;
    const int press = read && (!strcmp(verb, "key") || !strcmp(verb, "down"));
    const int release = read && (!strcmp(verb, "key") || !strcmp(verb, "up"));
    if (!press && !release) {
      printf("error: cannot do %s", line);
      continue;
    }
    if (press) zwp_virtual_keyboard_v1_key(keyboard, stamp, code, WL_KEYBOARD_KEY_STATE_PRESSED);
    if (release) zwp_virtual_keyboard_v1_key(keyboard, stamp, code, WL_KEYBOARD_KEY_STATE_RELEASED);
    if (wl_display_roundtrip(display) < 0) {
      fprintf(stderr, "keyboard: the compositor went away\n");
      return 1;
    }
    printf("ok\n");
  }
  zwp_virtual_keyboard_v1_destroy(keyboard);
  wl_display_disconnect(display);
  return 0;
}
