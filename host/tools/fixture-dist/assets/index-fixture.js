// Stand-in front end, embedded when the real one is not built: enough to show that the page,
// its module script, its style sheet and the command bridge work.
const root = document.getElementById('root');
const heading = document.createElement('h1');
heading.textContent = 'Kobrel';
const version = document.createElement('p');
version.id = 'host-version';
root.append(heading, version);

const host = window.__KOBREL_HOST__;
if (host && typeof host.invoke === 'function') {
  host.invoke('plugin:app|version', {}).then(
    (answer) => { version.textContent = String(answer); },
    (error) => { version.textContent = String(error); },
  );
}
document.documentElement.dataset.fixtureReady = '1';
