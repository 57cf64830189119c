# The window and its tests are added here.
