// doda-file-chooser TITLE MIME FOLDER: the desktop's dialog for opening one file, run by the app
// as a process of its own (so that GTK stays out of the app). GTK's native chooser uses the
// desktop portal's FileChooser over D-Bus where one runs, else its own dialog. Prints the chosen
// path on standard output; prints nothing when the user cancels. Exit status 0 either way, 2 on
// bad arguments or no display.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: doda-file-chooser TITLE MIME FOLDER\n");
    return 2;
  }
  // The portal when a session bus is there to reach it.
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") && !std::getenv("GTK_USE_PORTAL")) setenv("GTK_USE_PORTAL", "1", 1);
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "doda-file-chooser: no display\n");
    return 2;
  }
  GtkFileChooserNative* chooser =
      gtk_file_chooser_native_new(argv[1], nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, "_Open", "_Cancel");
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_add_mime_type(filter, argv[2]);
  gtk_file_filter_set_name(filter, argv[2]);
  gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), filter);
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), argv[3]);
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
    char* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
    if (path) {
      std::printf("%s\n", path);
      g_free(path);
    }
  }
  g_object_unref(chooser);
  return 0;
}
