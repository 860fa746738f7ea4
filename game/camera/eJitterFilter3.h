// eJitterFilter3: the follow camera's jitter filter. It keeps a sample count
// that restart empties; nothing else reads it.
#pragma once

class eJitterFilter3 {
 public:
  void restart() { samples = 0; }
  int samples = 0;
};
