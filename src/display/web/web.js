// The browser half of the web display (an emscripten JavaScript library). It draws the frames
// on <canvas id="screen">, queues the page's keys, plays the beep through Web Audio and keeps
// the program asleep (Asyncify) while it waits for a key or for time to pass.
//
// The page may call Module.vortaniqKey(key) to type a key (the on-screen number pad) and
// Module.vortaniqSpeedStep() to step the drawing speed (as F9 does), and may set
// Module.onGalleryEnd, called when the gallery has ended, and Module.onSpeed(name), called with
// the drawing speed whenever it changes. Every tone change is announced as a "vortaniq-tone"
// event on window, with the frequency (0: silence) as its detail.

mergeInto(LibraryManager.library, {
  $VQ: {
    NO_CHAR: -1,  // a key without a character: it ends a wait but types nothing
    NO_KEY: -2,   // the queue is empty
    keys: [],
    speedSteps: 0,  // presses of the speed key not yet taken
    speed: null,    // the speed shown last
    wake: null,     // ends the current sleep, while there is one
    canvas: null,
    context: null,
    audio: null,  // {context, gain, oscillator}, made on the first key
    hz: 0,

    stepSpeed: function() {
      ++VQ.speedSteps;
      if (VQ.wake) VQ.wake();
    },

    push: function(key) {
      VQ.keys.push(key);
      VQ.startAudio();
      if (VQ.wake) VQ.wake();
    },

    // What a key press queues: its character (Latin-1 only), Enter as a line feed, Backspace,
    // Tab, a key without a character as such; null for what the browser keeps (F11, F12,
    // Ctrl or Meta shortcuts) and for modifiers and locks on their own.
    decide: function(e) {
      if (e.ctrlKey || e.metaKey) return null;
      switch (e.key) {
        case 'Enter':
          return 10;
        case 'Backspace':
          return 8;
        case 'Tab':
          return 9;
        case 'F5':
        case 'F11':
        case 'F12':
        case 'Shift':
        case 'Control':
        case 'Alt':
        case 'AltGraph':
        case 'Meta':
        case 'OS':
        case 'CapsLock':
        case 'NumLock':
        case 'ScrollLock':
        case 'Fn':
        case 'Dead':
        case 'Unidentified':
        case 'Process':
          return null;
      }
      var chars = Array.from(e.key);
      if (chars.length === 1) {
        var c = chars[0].codePointAt(0);
        if ((c >= 32 && c <= 126) || (c >= 160 && c <= 255)) return c;
      }
      return VQ.NO_CHAR;  // arrows, Escape, function keys, characters the font lacks
    },

    onKeyDown: function(e) {
      // F9 steps the drawing speed, as in the window: it is no key of the gallery's.
      if (e.key === 'F9' && !e.ctrlKey && !e.metaKey && !e.altKey) {
        e.preventDefault();
        if (!e.repeat) VQ.stepSpeed();
        return;
      }
      var key = VQ.decide(e);
      if (key === null) return;
      e.preventDefault();
      VQ.push(key);
    },

    // Browsers start sound only after a user gesture: the context is made (or resumed) on the
    // first key. One square-wave oscillator runs from then on; the beep opens its gain.
    startAudio: function() {
      var Ctx = window.AudioContext || window.webkitAudioContext;
      if (!Ctx) return;
      if (!VQ.audio) {
        var context = new Ctx();
        var gain = context.createGain();
        gain.gain.value = 0;
        gain.connect(context.destination);
        var oscillator = context.createOscillator();
        oscillator.type = 'square';
        oscillator.connect(gain);
        oscillator.start();
        VQ.audio = {context: context, gain: gain, oscillator: oscillator};
        VQ.sound(VQ.hz);
      }
      VQ.resumeAudio();
    },

    resumeAudio: function() {
      if (VQ.audio && VQ.audio.context.state === 'suspended') VQ.audio.context.resume();
    },

    sound: function(hz) {
      if (!VQ.audio) return;
      var a = VQ.audio, t = a.context.currentTime;
      // A few milliseconds of fade in and out, so that the beep does not click.
      if (hz > 0) a.oscillator.frequency.setValueAtTime(hz, t);
      a.gain.gain.setTargetAtTime(hz > 0 ? 0.08 : 0, t, 0.002);
    },
  },

  vq_web_start__deps: ['$VQ'],
  vq_web_start: function() {
    var canvas = document.getElementById('screen');
    if (!canvas || !canvas.getContext) return 0;
    VQ.canvas = canvas;
    VQ.context = canvas.getContext('2d', {alpha: false});
    document.addEventListener('keydown', VQ.onKeyDown, true);
    // A touch on the number pad types on pointerdown, which browsers do not count as a gesture
    // that may start sound; the touch's end does.
    document.addEventListener('pointerup', VQ.resumeAudio, true);
    Module['vortaniqKey'] = VQ.push;
    Module['vortaniqSpeedStep'] = VQ.stepSpeed;
    return 1;
  },

  vq_web_stop__deps: ['$VQ'],
  vq_web_stop: function() {
    document.removeEventListener('keydown', VQ.onKeyDown, true);
    document.removeEventListener('pointerup', VQ.resumeAudio, true);
    if (VQ.audio) VQ.audio.context.close();
    VQ.audio = null;
    if (Module['onGalleryEnd']) Module['onGalleryEnd']();
  },

  vq_web_present__deps: ['$VQ'],
  vq_web_present: function(rgba, speed) {
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, 640 * 480 * 4);
    VQ.context.putImageData(new ImageData(pixels, 640, 480), 0, 0);
    var name = UTF8ToString(speed);
    if (name !== VQ.speed) {
      VQ.speed = name;
      if (Module['onSpeed']) Module['onSpeed'](name);
    }
  },

  vq_web_wait__deps: ['$VQ'],
  vq_web_wait: function(timeout) {
    Asyncify.handleSleep(function(wakeUp) {
      var timer = 0;
      VQ.wake = function() {
        VQ.wake = null;
        clearTimeout(timer);
        wakeUp();
      };
      if (timeout >= 0) timer = setTimeout(VQ.wake, timeout);
    });
  },

  vq_web_speed_steps__deps: ['$VQ'],
  vq_web_speed_steps: function() {
    var n = VQ.speedSteps;
    VQ.speedSteps = 0;
    return n;
  },

  vq_web_next_key__deps: ['$VQ'],
  vq_web_next_key: function() { return VQ.keys.length ? VQ.keys.shift() : VQ.NO_KEY; },

  vq_web_tone__deps: ['$VQ'],
  vq_web_tone: function(hz) {
    VQ.hz = hz;
    VQ.sound(hz);
    window.dispatchEvent(new CustomEvent('vortaniq-tone', {detail: hz}));
  },

  vq_web_now: function() { return performance.now(); },

  vq_web_parameter: function(name, out, size) {
    var value = new URLSearchParams(location.search).get(UTF8ToString(name));
    if (value === null) return -1;
    // A value too long for the buffer is no value; cutting it short could make it one.
    stringToUTF8(value.length < size ? value : '', out, size);
    return 0;
  },
});
