// The browser half of the web display (an emscripten JavaScript library). It draws the frames
// on <canvas id="screen">, queues the page's keys, plays the beep through Web Audio and keeps
// the program asleep (Asyncify) while it waits for a key or for time to pass.
//
// The page may call Module.vortaniqKey(key) to type a key (the on-screen number pad),
// Module.vortaniqSpeedStep() to step the drawing speed (as F9 does) and
// Module.vortaniqStep(name) to use a step control (its buttons: a name of VQ.STEPS), and may
// set Module.onGalleryEnd, called when the gallery has ended, Module.onSpeed(name), called with
// the drawing speed whenever it changes, and Module.onStatus(text), called with the stepping's
// status line (empty while there is nothing to say) whenever it changes. Every tone change is
// announced as a "vortaniq-tone" event on window, with the frequency (0: silence) as its
// detail.
//
// The step controls are on the function keys F2 to F8 (Shift+F2 and Shift+F8 the two ends);
// like F9 they never go into the key queue: the program takes them apart at every wait.

mergeInto(LibraryManager.library, {
  $VQ: {
    NO_CHAR: -1,  // a key without a character: it ends a wait but types nothing
    NO_KEY: -2,   // the queue is empty
    keys: [],
    speedSteps: 0,  // presses of the speed key not yet taken
    speed: null,    // the speed shown last
    status: '',     // the status line shown last
    wake: null,     // ends the current sleep, while there is one
    canvas: null,
    context: null,
    audio: null,  // {context, gain, oscillator}, made on the first key
    hz: 0,
    // The step controls, numbered as web.cpp's kStepControls reads them.
    STEPS: ['pause', 'back', 'forward', 'back_1pct', 'forward_1pct', 'back_10pct',
            'forward_10pct', 'start', 'end'],
    steps: [],  // the step controls not yet taken, by number, in the order used

    stepSpeed: function() {
      ++VQ.speedSteps;
      if (VQ.wake) VQ.wake();
    },

    // A step control by its name; an unknown name does nothing.
    step: function(name) {
      var n = VQ.STEPS.indexOf(name);
      if (n < 0) return;
      VQ.steps.push(n);
      VQ.startAudio();  // the end sounds the beep
      if (VQ.wake) VQ.wake();
    },

    // The step control a key press is, or null: F2 10 % back, F3 1 % back, F4 one step back,
    // F5 pause, F6 one step forward, F7 1 % forward, F8 10 % forward, Shift+F2 the start and
    // Shift+F8 the end, further than the strides beside them (Shift leaves F3 to F7 what they
    // are). With Ctrl, Alt or Meta the key is the browser's.
    stepOf: function(e) {
      if (e.ctrlKey || e.metaKey || e.altKey) return null;
      switch (e.key) {
        case 'F2':
          return e.shiftKey ? 'start' : 'back_10pct';
        case 'F3':
          return 'back_1pct';
        case 'F4':
          return 'back';
        case 'F5':
          return 'pause';
        case 'F6':
          return 'forward';
        case 'F7':
          return 'forward_1pct';
        case 'F8':
          return e.shiftKey ? 'end' : 'forward_10pct';
      }
      return null;
    },

    push: function(key) {
      VQ.keys.push(key);
      VQ.startAudio();
      if (VQ.wake) VQ.wake();
    },

    // What a key press queues: its character (Latin-1 only), Enter as a line feed, Backspace,
    // Tab, a key without a character as such; null for what the browser keeps (F11, F12,
    // Ctrl or Meta shortcuts, Alt+F5) and for modifiers and locks on their own.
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
      // The step controls, F5 among them: the page is not reloaded. A held key steps on, but
      // pause toggles once a press.
      var step = VQ.stepOf(e);
      if (step !== null) {
        e.preventDefault();
        if (!e.repeat || step !== 'pause') VQ.step(step);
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
    Module['vortaniqStep'] = VQ.step;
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
  vq_web_present: function(rgba, speed, status) {
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, 640 * 480 * 4);
    VQ.context.putImageData(new ImageData(pixels, 640, 480), 0, 0);
    var name = UTF8ToString(speed);
    if (name !== VQ.speed) {
      VQ.speed = name;
      if (Module['onSpeed']) Module['onSpeed'](name);
    }
    var text = UTF8ToString(status);
    if (text !== VQ.status) {
      VQ.status = text;
      if (Module['onStatus']) Module['onStatus'](text);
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

  vq_web_next_step__deps: ['$VQ'],
  vq_web_next_step: function() { return VQ.steps.length ? VQ.steps.shift() : -1; },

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
