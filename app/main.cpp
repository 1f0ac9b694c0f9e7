/*
 * Sets up the application object, creates the main window into Form1, then runs until the program
 * ends.
 */
#include "app/Unit1.h"
#include "forms/application.h"

int main(int argc, char** argv) {
  forms::TApplication application(argc, argv);  // the start-up: display, separator, title

  forms::Application->Initialize();
  forms::Application->CreateForm(Form1);
  forms::Application->Run();
  return 0;
}
