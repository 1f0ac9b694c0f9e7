#include "wayland_client.h"

#include <stdio.h>
#include <string.h>

/* The registry's listener has one place for data: the client, and through
 * it the manager's interface that it looks for. */
struct binding {
  struct wayland_client *client;
  const struct wl_interface *manager_interface;
};

static void global(void *data, struct wl_registry *registry, uint32_t name,
                   const char *interface, uint32_t version) {
  struct binding *binding = data;
  struct wayland_client *client = binding->client;
  (void)version;
  if (strcmp(interface, wl_seat_interface.name) == 0 && !client->seat)
    client->seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
  else if (strcmp(interface, binding->manager_interface->name) == 0)
    client->manager = wl_registry_bind(registry, name, binding->manager_interface, 1);
}

static void global_remove(void *data, struct wl_registry *registry, uint32_t name) {
  (void)data;
  (void)registry;
  (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

int wayland_client_connect(struct wayland_client *client, const char *program,
                           const struct wl_interface *manager_interface) {
  /* Static, as the registry may call back for as long as the process lives. */
  static struct binding binding;
  client->seat = NULL;
  client->manager = NULL;
  client->display = wl_display_connect(NULL);
  if (!client->display) {
    fprintf(stderr, "%s: cannot connect to the Wayland display\n", program);
    return -1;
  }
  binding.client = client;
  binding.manager_interface = manager_interface;
  struct wl_registry *registry = wl_display_get_registry(client->display);
  wl_registry_add_listener(registry, &registry_listener, &binding);
  wl_display_roundtrip(client->display);
  return 0;
}
